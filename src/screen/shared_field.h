// A field whose cells are also written directly: the field keeps the text and colours it was last
// given (what its next change starts from, and what its blanking draws), while write_over() puts
// another text into its cells in the colours selected on the console.
#pragma once
#include "screen/field.h"

namespace telvyra {

class SharedField : public Field {
  public:
    using Field::Field;

    void write_over(const char* text) const;
};

} // namespace telvyra
