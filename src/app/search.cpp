#include "app/search.h"

#include "app/problem_line.h"
#include "keyboard/line_editor.h"
#include "link/key_buffer.h"
#include "link/result_codes.h"
#include "link/uart_setup.h"
#include "platform/console.h"
#include "receiver/identity.h"

namespace telvyra {

int16_t search_for_product() {
    address = 0x80;
    const int16_t result = get_id();
    show_port_problem({port_name(), port_problem_name(), port_problem_reason()});
    if (result == RESULT_VALID) {
        console_goto(24, 12);
        console_write("                                       ");
        return RESULT_VALID;
    }
    // A key is looked at only after a query without a reply; any other key is used up.
    if (read_kb() == KEY_CTRL_X) return RESULT_EXIT;
    return RESULT_TIMEOUT;
}

} // namespace telvyra
