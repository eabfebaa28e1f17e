/*
 * Upper-cases a copy of the description byte by byte; the unsigned cast keeps std::toupper
 * defined.
 */
#include "game/progression/UnlockSO.h"

#include <cctype>

std::string UnlockSO::UpperDesc() const {
    std::string upper = Desc;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}
