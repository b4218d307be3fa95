#pragma once
// The user's entries into fields and their commits: the changed and committed events
// (FieldEvent), and what stands when a handler refuses one. The runtime's typing, Return
// in a field and the focus leaving one come here; so do controls that enter a value for
// the user, such as a date from the picker.

#include "runtime/field_edit.h"
#include "runtime/value.h"

namespace rt {

class Object;

/// A key's edit of the field's text: `changed` first. True when the text changed; a caret
/// move alone sends nothing.
bool typeIntoField(Object& field, FieldText edited);
/// A value entered for the user (a date from the picker): `changed`, then `committed`.
/// True when it stands; refused, the field keeps what it held, or, when only the commit
/// was refused, the entry stays in it for correction.
bool enterField(Object& field, const Value& v);
/// Commits the field's pending entry: `committed` to its handlers, unless the entry reads
/// as the committed value already. True when it stands, or none was pending; refused,
/// the entry stays in the field and its reason goes to the status line.
bool commitField(Object& field);
/// Drops the pending entry and shows the committed value again; false when none was pending.
bool revertField(Object& field);

}  // namespace rt
