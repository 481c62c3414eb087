#!/usr/bin/env python3
"""A small HTTPS stand-in for the studio's in-house ad service, for local play and tests.

It answers GET InhouseAdsAPI/getAdWithId with the record FOLDER/ads/ID.json for the ad id
in the request header "id" (404 when there is none), and GET pictures/NAME with
FOLDER/pictures/NAME or with a picture drawn from FOLDER/pictures.json. In a record,
"{origin}" stands for this server's own https://HOST:PORT. A record is sent as
"application/json; charset=utf-8" unless FOLDER/ads/ID.type holds another content type.
An id whose FOLDER/ads/ID.stall exists is never answered.

Every answer allows any origin to read it (CORS), pictures included, so that the game's
browser build, on a cross-origin isolated page, can use it; the browser's preflight
OPTIONS for the "id" header is answered too.

At start it makes a fresh test CA and a server certificate with openssl in the state
folder (keys readable only by this account), listens on loopback, and writes there:
  port          the port it listens on, once it accepts connections
  ca.pem        the CA a client must trust
  renovo.toml   a configuration for the game: --base-config's text plus an [inhouse_ads] table
  requests.log  one JSON line per request: method, path, headers, body length, the
                client's port (one per connection)
"""
import argparse
import http.server
import ipaddress
import json
import os
import pathlib
import socketserver
import ssl
import struct
import subprocess
import sys
import threading
import time
import zlib


def run_openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def make_ca(state, name, common_name):
    run_openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                "-keyout", f"{name}.key", "-out", f"{name}.pem", "-days", "2", "-subj", f"/CN={common_name}",
                "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign",
                cwd=state)
    os.chmod(state / f"{name}.key", 0o600)


def make_server_certificate(state, signer, names):
    alt = []
    for n in names:
        try:
            ipaddress.ip_address(n)
            alt.append(f"IP:{n}")
        except ValueError:
            alt.append(f"DNS:{n}")
    (state / "server.ext").write_text(
        "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n"
        f"subjectAltName={','.join(alt)}\n")
    run_openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                "-keyout", "server.key", "-out", "server.csr", "-subj", f"/CN={names[0]}", cwd=state)
    os.chmod(state / "server.key", 0o600)
    run_openssl("x509", "-req", "-in", "server.csr", "-CA", f"{signer}.pem", "-CAkey", f"{signer}.key",
                "-set_serial", str(int.from_bytes(os.urandom(8), "big")), "-days", "2",
                "-extfile", "server.ext", "-out", "server.pem", cwd=state)


def png(width, height, top, bottom):
    """A vertical gradient from `top` to `bottom` (RGB triples), as PNG bytes."""
    rows = bytearray()
    for y in range(height):
        t = y / max(height - 1, 1)
        colour = bytes(round(a + (b - a) * t) for a, b in zip(top, bottom))
        rows += b"\0" + colour * width
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows))) + chunk(b"IEND", b"")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "InHouseAdService/1"

    def log_message(self, *args):
        pass

    def record(self, length):
        entry = {"method": self.command, "path": self.path, "headers": [[k, v] for k, v in self.headers.items()],
                 "body_length": length, "client_port": self.client_address[1]}
        with self.server.log_lock, open(self.server.state / "requests.log", "a") as log:
            log.write(json.dumps(entry) + "\n")

    def cross_origin(self):
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Cross-Origin-Resource-Policy", "cross-origin")

    def send(self, status, body, content_type):
        self.send_response(status)
        self.cross_origin()
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_OPTIONS(self):
        self.record(0)
        self.send_response(204)
        self.cross_origin()
        self.send_header("Access-Control-Allow-Methods", "GET")
        self.send_header("Access-Control-Allow-Headers", self.headers.get("Access-Control-Request-Headers", "id"))
        self.send_header("Access-Control-Max-Age", "600")
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        length = int(self.headers.get("Content-Length") or 0)
        if length:
            self.rfile.read(length)
        self.record(length)
        folder = self.server.folder
        if self.path == "/InhouseAdsAPI/getAdWithId":
            ad_id = self.headers.get("id", "")
            if not ad_id.isdigit():
                return self.send(404, b"no such ad\n", "text/plain")
            if (folder / "ads" / f"{ad_id}.stall").exists():
                time.sleep(3600)
                return
            record = folder / "ads" / f"{ad_id}.json"
            if not record.is_file():
                return self.send(404, b"no such ad\n", "text/plain")
            body = record.read_bytes().replace(b"{origin}", self.server.origin.encode())
            kind = folder / "ads" / f"{ad_id}.type"
            content_type = kind.read_text().strip() if kind.is_file() else "application/json; charset=utf-8"
            return self.send(200, body, content_type)
        if self.path.startswith("/pictures/"):
            name = self.path[len("/pictures/"):]
            if "/" in name or name.startswith("."):
                return self.send(404, b"no such picture\n", "text/plain")
            picture = self.server.pictures.get(name)
            if picture is None and (folder / "pictures" / name).is_file():
                picture = (folder / "pictures" / name).read_bytes()
            if picture is None:
                return self.send(404, b"no such picture\n", "text/plain")
            kind = "image/jpeg" if name.endswith((".jpg", ".jpeg")) else "image/png"
            return self.send(200, picture, kind)
        self.send(404, b"not here\n", "text/plain")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # Clients that refuse the certificate or hang up are what the tests are about;
        # they are not the server's failures.
        if not isinstance(sys.exc_info()[1], (ssl.SSLError, ConnectionError, TimeoutError)):
            super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--folder", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent)
    parser.add_argument("--state", type=pathlib.Path, required=True)
    parser.add_argument("--port", type=int, default=0, help="0 picks a free one")
    parser.add_argument("--names", default="localhost,127.0.0.1",
                        help="host names the certificate is issued for (comma-separated)")
    parser.add_argument("--host", default="localhost", help="the host name clients are told to use")
    parser.add_argument("--signer", choices=["ca", "stranger"], default="ca",
                        help="'stranger' signs the server certificate with a CA that ca.pem does not hold")
    parser.add_argument("--base-config", type=pathlib.Path, help="a configuration to extend in renovo.toml")
    args = parser.parse_args()

    state = args.state.resolve()
    state.mkdir(parents=True, exist_ok=True)
    for stale in ("port", "requests.log"):
        (state / stale).unlink(missing_ok=True)
    make_ca(state, "ca", "Renovo test CA")
    if args.signer == "stranger":
        make_ca(state, "stranger", "Stranger CA")
    make_server_certificate(state, args.signer, args.names.split(","))

    pictures = {}
    recipes = args.folder / "pictures.json"
    if recipes.is_file():
        for name, r in json.loads(recipes.read_text()).items():
            pictures[name] = png(r["width"], r["height"], r["top"], r["bottom"])

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(state / "server.pem", state / "server.key")
    server = Server(("127.0.0.1", args.port), Handler, bind_and_activate=True)
    # The handshake runs in the request's thread, so a client that stalls holds up no one.
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    port = server.server_address[1]
    server.folder = args.folder.resolve()
    server.state = state
    server.pictures = pictures
    server.log_lock = threading.Lock()
    server.origin = f"https://{args.host}:{port}"

    base = args.base_config.read_text() if args.base_config else ""
    (state / "renovo.toml").write_text(
        base + f'\n[inhouse_ads]\nbase_address = "{server.origin}/InhouseAdsAPI/"\nca_file = "{state / "ca.pem"}"\n')
    (state / "port.tmp").write_text(f"{port}\n")
    os.replace(state / "port.tmp", state / "port")
    print(f"In-house ad service on {server.origin}/InhouseAdsAPI/ (configuration: {state / 'renovo.toml'})",
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
