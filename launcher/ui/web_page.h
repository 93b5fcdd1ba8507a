// The launcher's links to the outside: web pages open in the user's browser (xdg-open, the
// address handed over as its one argument, no shell), and the start-up connection check, a TCP
// connection to the host and port of an address that must succeed within a time limit.
#pragma once

#include <string>

// Opens an http:// or https:// address; other addresses (files, programs, options) are
// refused. True when the opener started.
bool OpenWebPage(const char* url);
// The maker's home page and the job bank (settings HomePage and JobPage).
bool OpenHomePage();
bool OpenJobPage();

// Host and port of "scheme://[user[:password]@]host[:port][/path]"; without a port, 80 for
// http, 443 for https, 21 for ftp. False when there is no host or the port is not 1..65535.
bool SplitHostPort(const char* url, std::string& host, int& port);

// True when a TCP connection to the address's host and port opens within timeoutMs.
bool InternetCheckConnection(const char* url, int timeoutMs);
