#pragma once
#include <optional>
#include <string>

#include "engine/core/Json.h"

namespace gr {

// Finds the first member of a template (or of a scene file's "objects") whose JSON type the
// builder cannot use, and names it by its path in the file: "children[0].name must be a string".
// Only the members the builder itself reads are checked; component field values and "overrides"
// are read (and reported, one warning per bad value) as the object is built. Nested templates are
// checked when they load.
std::optional<std::string> FindTemplateTypeError(const Json& data);

}  // namespace gr
