// SPDX-License-Identifier: GPL-3.0-or-later
// The one home of stb_image's code (Debian's libstb-dev ships it as a
// header). Only the format the import reads through stb (GIF) is
// built in (JPEG goes through libjpeg-turbo, PNG through libpng, BMP through bmp_reader). The
// size a header claims is left to stb's own wide limit so that stbi_info tells
// it, and painting_reader refuses it by its own, narrower one with a message
// that says so.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>
