# Test servers for the launcher's network tests, on 127.0.0.1 only. Prints the port it
# listens on as its first line, then serves until it is killed.
#   net_servers.py http ROOT
#   net_servers.py ftp ROOT [--log FILE] [--masquerade ADDR] [--no-pasv] [--user U --password P]
#                           [--size N] [--throttle BYTES_PER_S] [--intruder]
import argparse
import functools
import sys


def serve_http(root):
    from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer

    class Handler(SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    server = ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=root))
    print(server.server_address[1], flush=True)
    server.serve_forever()


def serve_ftp(root, options):
    import logging
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer

    logging.getLogger("pyftpdlib").setLevel(logging.CRITICAL)

    class Handler(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            if options.log:
                with open(options.log, "a") as log:
                    if cmd == "PASS":
                        log.write("PASS " + ("ok" if arg == options.password else "other") + "\n")
                    else:
                        log.write(line + "\n")
            return super().pre_process_command(line, cmd, arg)

        # The patch servers answer SIZE in ASCII mode, which pyftpdlib refuses by default.
        def ftp_SIZE(self, path):
            saved = self._current_type
            self._current_type = "i"
            try:
                return super().ftp_SIZE(path)
            finally:
                self._current_type = saved

        if options.size is not None:
            def ftp_SIZE(self, path):
                self.respond("213 %d" % options.size)

        if options.intruder:
            # Before the server's own data connection, a stranger on another local address
            # connects to the client's PORT address and offers false data.
            def ftp_PORT(self, line):
                import socket
                numbers = line.split(",")
                if len(numbers) == 6:
                    port = int(numbers[4]) * 256 + int(numbers[5])
                    self.intruder = socket.socket()
                    self.intruder.bind(("127.0.0.2", 0))
                    self.intruder.connect(("127.0.0.1", port))
                    self.intruder.sendall(b"EVIL")
                return super().ftp_PORT(line)

        if options.no_pasv:
            def ftp_PASV(self, line):
                self.respond("425 Can't open data connection.")

    if options.throttle:
        from pyftpdlib.handlers import ThrottledDTPHandler

        class Throttled(ThrottledDTPHandler):
            write_limit = options.throttle

        Handler.dtp_handler = Throttled

    authorizer = DummyAuthorizer()
    authorizer.add_user(options.user, options.password, root, perm="elr")
    authorizer.add_anonymous(root, perm="elr")
    Handler.authorizer = authorizer
    Handler.banner = "220 test server ready."
    if options.masquerade:
        Handler.masquerade_address = options.masquerade
    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.address[1], flush=True)
    server.serve_forever(timeout=0.5)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["http", "ftp"])
    parser.add_argument("root")
    parser.add_argument("--log")
    parser.add_argument("--masquerade")
    parser.add_argument("--no-pasv", action="store_true")
    parser.add_argument("--size", type=int)
    parser.add_argument("--throttle", type=int)
    parser.add_argument("--intruder", action="store_true")
    parser.add_argument("--user", default="wquser")
    parser.add_argument("--password", default="plumbrakes")
    options = parser.parse_args()
    if options.mode == "http":
        serve_http(options.root)
    else:
        serve_ftp(options.root, options)


if __name__ == "__main__":
    sys.exit(main())
