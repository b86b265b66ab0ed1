#!/usr/bin/env python3
# Serves the published page's folder as a static host should: each file in the smallest form the browser
# accepts (the Brotli or gzip file made beside it at build time, with Content-Encoding), files under a hashed
# name cached for good, the pages and the service worker revalidated (ETag) on every visit.
# Usage: serve.py DIR [PORT]   (port 0 picks a free one; the first line printed names the address)
import email.utils
import http.server
import os
import re
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
    '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml',
    '.rec': 'application/octet-stream',
}
HASHED_NAME = re.compile(r'\.[0-9a-f]{12}\.[a-z]+$')
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))


class Handler(http.server.BaseHTTPRequestHandler):
    root = '.'
    protocol_version = 'HTTP/1.1'

    def log_message(self, format, *args):
        pass

    def do_HEAD(self):
        self.answer(False)

    def do_GET(self):
        self.answer(True)

    def fail(self, code):
        self.send_response(code)
        self.send_header('Content-Length', '0')
        self.end_headers()

    def answer(self, body):
        name = self.path.split('?', 1)[0].split('#', 1)[0]
        if name.endswith('/'):
            name += 'index.html'
        parts = [part for part in name.split('/') if part]
        # Only plain names inside the folder: no way up, no hidden files.
        if not parts or any(part in ('.', '..') or part.startswith('.') for part in parts):
            return self.fail(404)
        path = os.path.join(self.root, *parts)
        if not os.path.isfile(path):
            return self.fail(404)
        accepted = [item.split(';')[0].strip() for item in self.headers.get('Accept-Encoding', '').split(',')]
        encoding, served = None, path
        for token, ext in ENCODINGS:
            if token in accepted and os.path.isfile(path + ext):
                encoding, served = token, path + ext
                break
        stat = os.stat(served)
        tag = '"%x-%x%s"' % (stat.st_size, stat.st_mtime_ns, '-' + encoding if encoding else '')
        hashed = HASHED_NAME.search(parts[-1]) is not None
        headers = {
            'Content-Type': TYPES.get(os.path.splitext(path)[1], 'application/octet-stream'),
            'Cache-Control': 'public, max-age=31536000, immutable' if hashed else 'no-cache',
            'ETag': tag,
            'Last-Modified': email.utils.formatdate(stat.st_mtime, usegmt=True),
            'Vary': 'Accept-Encoding',
        }
        if encoding:
            headers['Content-Encoding'] = encoding
        if tag in [item.strip() for item in self.headers.get('If-None-Match', '').split(',')]:
            self.send_response(304)
            for key in ('Cache-Control', 'ETag', 'Vary'):
                self.send_header(key, headers[key])
            self.end_headers()
            return
        self.send_response(200)
        for key, value in headers.items():
            self.send_header(key, value)
        self.send_header('Content-Length', str(stat.st_size))
        self.end_headers()
        if body:
            with open(served, 'rb') as f:
                while True:
                    chunk = f.read(1 << 16)
                    if not chunk:
                        break
                    self.wfile.write(chunk)


def main():
    if len(sys.argv) not in (2, 3):
        print('usage: serve.py DIR [PORT]', file=sys.stderr)
        return 2
    Handler.root = os.path.abspath(sys.argv[1])
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8000
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), Handler)
    print('kabumi in your browser: http://127.0.0.1:%d/ (Ctrl+C stops)' % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
