#pragma once
// The picker form library: registers "picker", whose binder gives the Calpick form its
// behaviour when the form is loaded.

namespace rt {
class Runtime;
}

namespace picker {

void registerLibrary(rt::Runtime& runtime);

}  // namespace picker
