/* The code of the stb parts the engine uses, for the web builds: Debian's libstb-dev ships it
   compiled for the desktop only, and its headers hold the code behind these switches. */
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_truetype.h>
