#pragma once
// The scheduled steps that draw the acts; DrawFrame runs each when its test
// on the music position holds.

// Step 1: the spinning backdrop with the line sweep (orders 34 to 47).
void DrawLineSweep();
// Step 4: the tunnel with the trembling title logo and the ready picture (48 to 55).
void DrawOpeningTunnel();
// Step 5: the star capture with the scroller (56 to 63) or the tunnel zoom (64 to 67).
void DrawStarCaptureAct();
// Step 8: the greetings (72 to 83).
void DrawGreetings();
// Step 9: the Bezier lattice (68 to 79).
void DrawLattice();
// Step 10: the second star capture (80 to 83).
void DrawSecondCapture();
// Step 13: the end credits (84 on).
void DrawEndCredits();

// Pieces the star-capture acts share.
void CaptureStar(float depth);
void DrawGridStrips();
void DrawCaptureStack(int copies);
// The red star at `depth`, turning with the clock about a wandering axis.
void DrawTurningStar(float depth);
