#pragma once
// The ATK object of one tree node. It answers assistive technology from the node as last
// read (never from the runtime's objects, which may be gone by the time a question
// comes); a window's object also implements AtkWindow, for the window events.

#include <atk/atk.h>

#include <string>
#include <vector>

#include "a11y/tree.h"

namespace a11y {

// What a node's object needs of the bridge that made it.
class NodeOwner {
 public:
  virtual ~NodeOwner() = default;
  // Screen twips to X screen pixels.
  virtual rt::Rect toScreen(const rt::Rect& area) const = 0;
  // Presses what `key` names once the bus has been served (never during a request).
  virtual void requestPress(const Key& key) = 0;
  // Puts `text` into the field `key` names once the bus has been served, as typing would.
  virtual void requestText(const Key& key, std::string text) = 0;
};

struct NodeData {
  Node node;                         // its children are not kept here but as objects below
  std::vector<AtkObject*> children;  // one reference each
  NodeOwner* owner = nullptr;
  bool application = false;  // the root: role application
  bool defunct = false;
};

// A new object for `node` (without its children), one reference for the caller.
AtkObject* makeNodeObject(const Node& node, NodeOwner& owner);
// The root object: the application named `name`.
AtkObject* makeApplicationObject(const std::string& name, NodeOwner& owner);
NodeData& dataOf(AtkObject* object);
// Which ATK interfaces the object of `node` has (a bit each); an object whose node comes to
// need others is made anew.
unsigned interfacesOf(const Node& node);
AtkRole atkRole(Role role);

}  // namespace a11y
