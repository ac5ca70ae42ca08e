// The traced path as the rest of the front end sees it.
#pragma once

namespace FE {

// Forgets the traced path without touching the scene. For the moments the
// session itself is replaced: its tags are handed out again in the new
// session, so a remembered tag would name some other element there.
void forgetTrace();

} // namespace FE
