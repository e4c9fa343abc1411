// The direct writing into a shared field's cells.
#include "screen/shared_field.h"

#include "terminal/console.h"

namespace telvyra {

void SharedField::write_over(const char* text) const {
    console().go_to(column(), row());
    console().write(text);
}

} // namespace telvyra
