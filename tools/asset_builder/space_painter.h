// Paints a picture from its recipe: sky, nebulae, dust, stars, glows,
// planets with rings and asteroids, back to front, in full colour; then
// reduces it to the 192 colours 64..255 and puts the shared colours 0..63 in
// front of them.
#pragma once

#include "tools/asset_builder/fixed_colours.h"
#include "tools/asset_builder/picture.h"
#include "tools/asset_builder/picture_recipe.h"

namespace zarkon {

Picture paintPicture(const PictureRecipe& recipe, const FixedColours& fixedColours);

}  // namespace zarkon
