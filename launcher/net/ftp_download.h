// The FTP download: hSocketGetFtpFile fetches one "ftp://" address into a local file over a
// control connection driven by the server's reply codes, with a passive (PASV) data connection,
// or an active one (PORT) after the server refused a passive one. Called by the download list.
// The data connection always goes to the control connection's server: a 227 reply gives only
// the port, and an active connection is accepted only from the server's address.
#pragma once

#include <cstdint>
#include <string>

#include "launcher/net/event_socket.h"

// Transfer mode of every FTP download: passive at start; a 425 reply toggles it and a control
// time-out sets it back to passive. Not reset between files.
extern bool g_bFtpPassiveMode;

bool hSocketGetFtpFile(hSocket& sk, const char* url, const char* localFile);

// Receives size bytes over a passive data connection to address:port into localFile.
bool FtpPasvMode(hSocket& sk, const char* address, int port, std::int64_t size, const char* localFile);
// Opens a listening data socket on sk's local address and sends the PORT command on sk;
// portCommand receives the command text.
bool InitFtpPortSocket(hSocket& sk, hSocket& listener, std::string& portCommand);
// Accepts the server's active data connection and receives size bytes into localFile.
bool FtpPortMode(hSocket& sk, hSocket& listener, std::int64_t size, const char* localFile);
