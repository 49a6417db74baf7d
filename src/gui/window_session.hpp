#pragma once

#include "gui/net.hpp"
#include "gui/server_state.hpp"

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>

namespace gui {

// Takes over a connection whose request was a WebSocket upgrade that the policy allowed:
// completes the handshake and connects the WebSocket to a new window on its own thread.
// The socket's executor is the connection's strand.
void startWindowSession(tcp::socket socket, ConnectionSlot slot,
                        http::request<http::empty_body> request);

}  // namespace gui
