#include "demo/acts.h"
#include "demo/assets.h"
#include "demo/data_files.h"
#include "demo/overlay.h"
#include "demo/show_state.h"
#include "music/music.h"

namespace {

constexpr float kCreditX = -0.5f;
constexpr float kCreditZ = -2.5f;

}  // namespace

void DrawEndCredits() {
    float& rise = TimelineState.text_spread[kCreditRiseSpread];
    // Held at its start for the first rows, then rising at a third of a unit a second.
    if (MusicOrder() == 84 && MusicRow() <= 5) rise = 0;
    rise = rise + DemoClock.delta / 3;
    DrawLineSweep();
    // A masked logo reaches one unit up from y, a masked quad one unit down.
    DrawMaskedLogo(PictureTextures[k779Logo], PictureTextures[k779Mask], kCreditX, rise - 2, kCreditZ);
    DrawMaskedLogo(PictureTextures[kKvLogo], PictureTextures[kKvLogoMask], kCreditX, rise - 3, kCreditZ);
    DrawMaskedQuad(SceneTextures[kCodeSlot], SceneTextures[kCodeMaskSlot], kCreditX, rise - 4, kCreditZ);
    DrawMaskedQuad(SceneTextures[kMusicSlot], SceneTextures[kMusicMaskSlot], kCreditX, rise - 5, kCreditZ);
    DrawMaskedQuad(SceneTextures[kGfxSlot], SceneTextures[kGfxMaskSlot], kCreditX, rise - 6, kCreditZ);
}
