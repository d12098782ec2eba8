// The single list recorded in parts of a pass each, and one list that calls them in order.
#include "fixed_function/list_in_parts.h"

#include "fixed_function/sponge_list.h"

#include <algorithm>

namespace {

// Cubes a part records, of one pass: some 3 ms where Mesa compiles them.
constexpr std::size_t cubesPerPart = 1000;

} // namespace

ListInParts::~ListInParts()
{
    dropList(*this);
}

bool listMade(const ListInParts& list)
{
    return list.first && list.made == list.parts;
}

void makeNextPart(ListInParts& list, const CubeList& cubes)
{
    const int partsOfAPass = int((cubes.size() + cubesPerPart - 1) / cubesPerPart);
    if (!list.first) {
        list.parts = 2 * partsOfAPass;
        list.first = glGenLists(list.parts);
    }
    const int part = list.made++;
    const bool cores = part < partsOfAPass;
    const std::size_t from = std::size_t(part % partsOfAPass) * cubesPerPart;
    glNewList(list.first + GLuint(part), GL_COMPILE);
    if (part % partsOfAPass == 0)
        cores ? startCores() : startOutlines();
    drawCubeRange(cubes, from, std::min(cubes.size(), from + cubesPerPart), cores ? coreScale : 1.0);
    glEndList();
    if (list.made < list.parts)
        return;
    const GLuint whole = glGenLists(1);
    glNewList(whole, GL_COMPILE);
    for (int k = 0; k < list.parts; ++k)
        glCallList(list.first + GLuint(k));
    glEndList();
    list.whole = listDrawing(whole, int(cubes.size()));
}

void dropList(ListInParts& list)
{
    list.whole = SpongeDrawing{};
    if (list.first)
        glDeleteLists(list.first, list.parts);
    list.first = 0;
    list.parts = list.made = 0;
}
