// Empty acts: the timeline's tests see through the step hook which steps ran,
// and the flashes and the letterbox are then the only drawing of a frame.
#include "demo/acts.h"

void DrawLineSweep() {}
void DrawOpeningTunnel() {}
void DrawStarCaptureAct() {}
void DrawGreetings() {}
void DrawLattice() {}
void DrawSecondCapture() {}
void DrawEndCredits() {}
