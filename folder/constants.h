#pragma once
// The action codes and the handled mark through which folders and their forms meet.

#include "runtime/constants.h"

namespace folder {

// Offset of the move message among the form's action ids.
inline constexpr int YouHaveMoved = 1;
// Sent to a tab page the folder has just moved: folders inside it put their own page
// and hider back in place.
inline constexpr int MoveMessage = rt::UserAction + YouHaveMoved;
// Asks the folder box that receives it to run Setup.
inline constexpr int SetupRequest = rt::UserAction + 2;
// The error code a folder sets on a move message or setup request it has handled.
inline constexpr int HandledMark = rt::UserError + 99;

}  // namespace folder
