#pragma once
// stb_image and stb_image_write, compiled once in stb.cpp.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
