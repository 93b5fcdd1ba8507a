// The HTTP download: hSocketGetHttpFile fetches one "http://" address into a local file with
// one HTTP/1.1 GET per attempt, streaming the body to the file. It ends when exactly the
// announced Content-Length (or the whole chunked body) has arrived; more bytes than announced,
// an error status or a redirect fail it. Called by the download list.
#pragma once

#include "launcher/net/event_socket.h"

bool hSocketGetHttpFile(hSocket& sk, const char* url, const char* localFile);
