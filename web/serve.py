#!/usr/bin/env python3
"""Serves the disk's web page on 127.0.0.1 as a page host should:

    serve.py FOLDER [PORT]

gzip where the browser takes it (the .gz file web/build.sh keeps beside
each file), the page and its service worker never cached, the program's
files (named by their content) cached for ever."""
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".gz": "application/gzip",
    ".png": "image/png",
}
# A name with its content's hash in it: sports-disk.0123456789abcdef.wasm.
def hashed(name):
    parts = name.split(".")
    return len(parts) == 3 and len(parts[1]) == 16 and all(c in "0123456789abcdef" for c in parts[1])


class Handler(http.server.BaseHTTPRequestHandler):
    folder = "."

    def do_GET(self):
        self.answer(body=True)

    def do_HEAD(self):
        self.answer(body=False)

    def answer(self, body):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        name = path.lstrip("/") or "index.html"
        if "/" in name or name.startswith(".") or "\\" in name:
            self.send_error(404)
            return
        file = os.path.join(self.folder, name)
        if not os.path.isfile(file):
            self.send_error(404)
            return
        gz = file + ".gz"
        compressed = (not name.endswith(".gz") and os.path.isfile(gz) and
                      "gzip" in self.headers.get("Accept-Encoding", ""))
        with open(gz if compressed else file, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(name)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Vary", "Accept-Encoding")
        if compressed:
            self.send_header("Content-Encoding", "gzip")
        if hashed(name):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if body:
            self.wfile.write(data)

    def log_message(self, format, *args):
        sys.stderr.write("%s\n" % (format % args))
        sys.stderr.flush()


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: serve.py FOLDER [PORT]")
    Handler.folder = os.path.abspath(sys.argv[1])
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8000
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    # Port 0 takes a free one: the address says which.
    sys.stderr.write("serve.py: http://127.0.0.1:%d/\n" % server.server_address[1])
    sys.stderr.flush()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
