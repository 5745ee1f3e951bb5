#!/usr/bin/env python3
"""Serves the browser build's site: the files compressed (their .gz twins made by
scripts/web.sh) when the browser accepts gzip, with the types browsers insist on."""
import argparse
import http.server
import os
import sys

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
         ".html": "text/html; charset=utf-8", ".png": "image/png", ".json": "application/json"}


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "not found")
            return None
        gz = path + ".gz"
        use_gz = "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(gz)
        f = open(gz if use_gz else path, "rb")
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        if use_gz:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(size))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return f

    request_log = None

    def log_request(self, code="-", size="-"):
        # Every request line exactly as the browser sent it, for whoever checks what reached us.
        if Handler.request_log:
            with open(Handler.request_log, "a", encoding="utf-8", errors="backslashreplace") as f:
                f.write(f"{self.requestline}\t{code}\n")
        super().log_request(code, size)

    def log_message(self, fmt, *args):
        if os.environ.get("ATELIER_SERVE_QUIET") != "1":
            super().log_message(fmt, *args)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--log", help="appends every request line to this file")
    a = ap.parse_args()
    if a.log:
        Handler.request_log = os.path.abspath(a.log)
    os.chdir(a.dir)
    server = http.server.ThreadingHTTPServer((a.host, a.port), Handler)
    print(f"web: serving {os.getcwd()} on http://{a.host}:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
