// Empty acts for the timeline's tests while the acts' own code is not in the
// build: the timeline's step hook tells which steps ran, and the flashes and
// the letterbox are then the only drawing of a frame.
#include "demo/acts.h"

void DrawLineSweep() {}
void DrawOpeningTunnel() {}
void DrawStarCaptureAct() {}
void DrawGreetings() {}
void DrawLattice() {}
void DrawSecondCapture() {}
void DrawEndCredits() {}
