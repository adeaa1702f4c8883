#pragma once
// The host's display gamma: whether colours drawn on screen are corrected, and by what gamma.
//
// Decision of this host: off, with a display gamma of 2.2, until the host program or a test
// turns it on; host_testing::ResetHost puts it back.
#include "win/windows.h"

class GammaMgr {
 public:
  BOOL enable = FALSE;
  float dispGamma = 2.2f;
};

extern GammaMgr gammaMgr;
