#pragma once
// The pictures laid over the show: the title logo, the "ready" card, the two
// emblems of the end credits and the three credit cards. A masked picture
// comes with its silhouette; its mask is black exactly there.
#include <string>

#include "content/canvas.h"
#include "content/glyphs.h"

struct Fonts {
    Font bold;  // a bold sans for logos and names
    Font mono;  // a bold mono for labels and the prompt
};

struct MaskedPicture {
    Canvas picture{0, 0};
    Mask silhouette{0, 0};
};

MaskedPicture TitleLogo(const Fonts& fonts);    // textures/tarnwick.jpg
Canvas ReadyScreen(const Fonts& fonts);         // textures/ready.jpg, opaque
MaskedPicture Emblem(const Fonts& fonts);       // textures/779.jpg
MaskedPicture GroupLogo(const Fonts& fonts);    // textures/kvlogo.jpg
MaskedPicture CreditCard(const Fonts& fonts, const std::string& role, const std::string& handle);
