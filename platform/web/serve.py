#!/usr/bin/env python3
"""Serves the web page of a build directory on 127.0.0.1, for ./play --web
and the browser test: only the page's own files (those listed in
page-files.txt, which the build writes), anything else 404; each with its
Content-Type, gzip-compressed when the browser accepts it, and an ETag so
that a reload asks "changed?" instead of downloading again.

    serve.py BUILD_DIR [PORT]      (PORT 0: any free port; the port is printed)
"""
import gzip
import hashlib
import http.server
import os
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".png": "image/png",
    ".data": "application/octet-stream",
}
# Already compressed: gzip would only cost time.
STORED = {".png"}


class Page:
    """The page's files, read (and compressed) again when one changes."""

    def __init__(self, directory):
        self.directory = directory
        self.lock = threading.Lock()
        self.cache = {}  # name -> (mtime, size, body, gzipped, etag)

    def names(self):
        try:
            with open(os.path.join(self.directory, "page-files.txt"), encoding="utf-8") as listing:
                return {line.strip() for line in listing if line.strip()}
        except OSError:
            return set()

    def get(self, name):
        if name not in self.names():
            return None
        path = os.path.join(self.directory, name)
        try:
            info = os.stat(path)
        except OSError:
            return None
        with self.lock:
            entry = self.cache.get(name)
            if entry and entry[0] == info.st_mtime_ns and entry[1] == info.st_size:
                return entry
            with open(path, "rb") as f:
                body = f.read()
            extension = os.path.splitext(name)[1]
            packed = None if extension in STORED else gzip.compress(body, 9, mtime=0)
            etag = '"' + hashlib.sha256(body).hexdigest()[:32] + '"'
            entry = (info.st_mtime_ns, info.st_size, body, packed, etag)
            self.cache[name] = entry
            return entry


def handler_for(page):
    class Handler(http.server.BaseHTTPRequestHandler):
        server_version = "zarkon-page"
        sys_version = ""

        def do_HEAD(self):
            self.answer(head=True)

        def do_GET(self):
            self.answer(head=False)

        def answer(self, head):
            path = self.path.split("?", 1)[0].split("#", 1)[0]
            name = path.lstrip("/") or "index.html"
            entry = page.get(name) if path.startswith("/") else None
            if entry is None:
                body = b"Not found\n"
                self.send_response(404)
                self.send_header("Content-Type", "text/plain; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if not head:
                    self.wfile.write(body)
                return
            _, _, body, packed, etag = entry
            extension = os.path.splitext(name)[1]
            accepts = self.headers.get("Accept-Encoding", "")
            use_gzip = packed is not None and "gzip" in [
                part.split(";")[0].strip() for part in accepts.split(",")]
            if self.headers.get("If-None-Match") == etag:
                self.send_response(304)
                self.send_header("ETag", etag)
                self.send_header("Cache-Control", "no-cache")
                self.end_headers()
                return
            content = packed if use_gzip else body
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(extension, "application/octet-stream"))
            self.send_header("Content-Length", str(len(content)))
            if use_gzip:
                self.send_header("Content-Encoding", "gzip")
            if packed is not None:
                self.send_header("Vary", "Accept-Encoding")
            # The names stay the same from build to build: the browser asks
            # each time whether a file changed (the service worker keeps the
            # page for offline play).
            self.send_header("Cache-Control", "no-cache")
            self.send_header("ETag", etag)
            self.send_header("X-Content-Type-Options", "nosniff")
            self.end_headers()
            if not head:
                self.wfile.write(content)

        def log_message(self, format, *args):
            if os.environ.get("ZARKON_SERVE_LOG"):
                super().log_message(format, *args)

    return Handler


class QuietServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that stops reading (a reload, a closed tab) is no error.
        if isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            return
        super().handle_error(request, client_address)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    directory = sys.argv[1]
    try:
        port = int(sys.argv[2]) if len(sys.argv) == 3 else 8000
    except ValueError:
        print(f"serve.py: the port must be a number, not {sys.argv[2]!r}", file=sys.stderr)
        return 2
    page = Page(directory)
    if not page.names():
        print(f"serve.py: {directory} has no page-files.txt: build the web page first", file=sys.stderr)
        return 1
    server = QuietServer(("127.0.0.1", port), handler_for(page))
    print(f"serving {directory} on 127.0.0.1 port {server.server_address[1]}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
