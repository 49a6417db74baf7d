#pragma once

#include "gui/net.hpp"
#include "gui/server_state.hpp"

namespace gui {

// Serves one accepted connection: reads request headers, answers them as http_policy
// decides, and hands a WebSocket upgrade over to startWindowSession. The socket's executor
// is the connection's strand.
void startHttpSession(tcp::socket socket, ConnectionSlot slot);

}  // namespace gui
