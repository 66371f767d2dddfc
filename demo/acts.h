#pragma once
// What the timeline's steps draw; DrawFrame runs each when its step's
// position holds.

// The spinning backdrop with the line sweep.
void DrawLineSweep();
// The tunnel with the trembling title logo and the ready picture.
void DrawOpeningTunnel();
// The star capture with the scroller, then the tunnel zoom.
void DrawStarCaptureAct();
void DrawGreetings();
// The Bezier lattice.
void DrawLattice();
void DrawSecondCapture();
void DrawEndCredits();

// Pieces the star-capture acts share.
void CaptureStar(float depth);
void DrawGridStrips();
void DrawCaptureStack(int copies);
// The red star at `depth`, turning with the clock about a wandering axis.
void DrawTurningStar(float depth);
