#!/usr/bin/python3
"""A web file service of the tests' own, over HTTPS on 127.0.0.1.

  file_service.py make-certs DIR    makes ca.pem, server.pem/key (127.0.0.1), other.pem/key
                                    (a certificate for another name) and stranger-ca.pem in DIR
  file_service.py serve DIR [other] serves with server.pem (or other.pem); prints "port N"

It holds users, organisations, members and file spaces in memory and answers the client
library's requests with json.dumps(..., indent=1, ensure_ascii=False) in UTF-8. Commands, one JSON
object a line on standard input, each answered with one JSON line on standard output:
  {"cmd": "requests"}                      the requests since the last asking (path, query)
  {"cmd": "script", "status": S, "body": B, "mode": M, "headers": {...}}
                                           the next request gets this reply instead; mode
                                           "normal", "break" (closed after part of the body, a
                                           longer length announced), "stall" (part of the body,
                                           then nothing until "release") or "big" ("size" bytes)
  {"cmd": "release"}                       ends stalled replies
  {"cmd": "put", "fs": F, "path": P, "data": D}   a file (data as text), "folder": true for a folder
  {"cmd": "get", "fs": F, "path": P}       {"data": ...} or {"missing": true}
  {"cmd": "entries", "fs": F, "count": N}  N generated files in the folder "Bulk"
"""
import http.server
import json
import os
import ssl
import subprocess
import sys
import threading
import urllib.parse

USERS = {"alice": {"org": "Site Works", "password": "pa ss&#=word"}}
ORGANIZATIONS = [
    {"level": "gold", "orgId": "ORG-1", "orgtype": "company", "shortname": "siteworks", "title": "Site Works",
     "description": "Earthworks", "defaulttimezone": "UTC", "membercountlimit": "50", "membercount": "3",
     "guestcountlimit": "5", "guestcount": "1", "minimumpasswordlength": "8", "minimumpasswordnumbers": "1",
     "minimumpasswordpunctuation": "0", "DeletedFilesMaximumAge": "30", "GuestRegistrationEnabled": "false",
     "orgadminscanlogin": "true", "userscanlogin": "true", "guestscanlogin": "false"},
]
MEMBER = {"orgid": "ORG-1", "orgtitle": "Site Works", "orgshortname": "siteworks", "memberid": "M-7",
          "shortname": "alice", "type": "user", "firstname": "Alice", "lastname": "Field",
          "emailAddress": "alice@siteworks.invalid", "loginEnabled": "true"}


def file_space(number):
    return {"description": "Space %d" % number, "fileSpaceId": "FS-%d" % number, "ftppath": "/ftp/%d" % number,
            "orgId": "ORG-1", "orgName": "Site Works", "orgShortname": "siteworks",
            "shortname": "space%d" % number, "title": "Space %d" % number}


class State:
    def __init__(self):
        self.lock = threading.Lock()
        self.requests = []
        self.scripts = []
        self.release = threading.Event()
        self.tickets = set()
        self.next_ticket = 1
        self.spaces = [file_space(n) for n in (1, 2, 3)]
        # file space -> path -> {"data": bytes} or {"folder": True}, with times
        self.files = {space["fileSpaceId"]: {} for space in self.spaces}


STATE = State()
STAMP = "2026-12-01-08:30:00.000"


def reply_bytes(obj):
    return json.dumps(obj, indent=1, ensure_ascii=False).encode("utf-8")


def refusal(errorid, message):
    return {"success": "false", "errorid": errorid, "message": message}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.handle_request(None)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.handle_request(self.rfile.read(length))

    def handle_request(self, body):
        parsed = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(parsed.query, keep_blank_values=True, encoding="utf-8",
                                            errors="strict"))
        with STATE.lock:
            STATE.requests.append({"method": self.command, "path": self.path, "query": query,
                                   "bodyLength": None if body is None else len(body)})
            script = STATE.scripts.pop(0) if STATE.scripts else None
        if script is not None:
            self.send_script(script)
            return
        operation = parsed.path[len("/vlt/"):] if parsed.path.startswith("/vlt/") else ""
        status, payload = self.answer(operation, query, body)
        if isinstance(payload, (bytes, bytearray)):
            self.send_body(status, bytes(payload), "application/octet-stream")
        else:
            self.send_body(status, reply_bytes(payload), "text/plain; charset=utf-8")

    def send_body(self, status, data, content_type):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def send_script(self, script):
        mode = script.get("mode", "normal")
        data = b"x" * script["size"] if mode == "big" else script.get("body", "").encode("utf-8")
        self.send_response(script.get("status", 200))
        for name, value in script.get("headers", {}).items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(data) + (100000 if mode in ("break", "stall") else 0)))
        self.end_headers()
        self.wfile.write(data)
        self.wfile.flush()
        if mode == "stall":
            STATE.release.wait()
        self.close_connection = True

    def ticket_ok(self, query):
        with STATE.lock:
            return query.get("ticket") in STATE.tickets

    def answer(self, operation, query, body):
        if operation == "login":
            user = USERS.get(query.get("username"))
            if user and user["org"] == query.get("orgname") and user["password"] == query.get("password"):
                with STATE.lock:
                    ticket = "TICKET-%d" % STATE.next_ticket
                    STATE.next_ticket += 1
                    STATE.tickets.add(ticket)
                return 200, {"success": "true", "ticket": ticket}
            return 200, refusal("LoginFailed", "The user name or the password is wrong")
        if operation in ("getfilespace",):
            return self.one_space(query)
        if not self.ticket_ok(query):
            return 403, refusal("InvalidTicket", "The session has ended")
        if operation == "logoff":
            with STATE.lock:
                STATE.tickets.discard(query.get("ticket"))
            return 200, {}
        if operation == "noop":
            return 200, {"success": "true"}
        if operation == "getorganizations":
            return 200, {"success": "true", "organizations": ORGANIZATIONS}
        if operation == "getorganization":
            for organization in ORGANIZATIONS:
                if organization["orgId"] == query.get("orgid"):
                    return 200, organization
            return 404, refusal("NotFound", "No such organisation")
        if operation == "getmember":
            return 200, MEMBER
        if operation == "getfilespaces":
            return 200, {"success": "true", "fileSpaces": STATE.spaces}
        files = STATE.files.get(query.get("filespaceid"))
        if files is None:
            return 404, refusal("NotFound", "No such file space")
        return self.file_operation(operation, query, body, files)

    def one_space(self, query):
        for space in STATE.spaces:
            if space["fileSpaceId"] == query.get("filespaceid") or (
                    space["orgShortname"] == query.get("orgshortname") and
                    space["shortname"] == query.get("filespaceshortname")):
                return 200, space
        return 404, refusal("NotFound", "No such file space")

    def file_operation(self, operation, query, body, files):
        path = query.get("path", "")
        with STATE.lock:
            if operation == "getfile":
                entry = files.get(path)
                if entry is None or entry.get("folder"):
                    return 404, {"errorid": "NotFound", "message": "No such file"}
                return 200, entry["data"]
            if operation == "putfile":
                name = query.get("upfile", "").strip('"')
                target = path.rstrip("/") + "/" + name if path else name
                if target in files and query.get("replace") != "true":
                    return 409, refusal("Exists", "The file exists")
                files[target] = {"data": body or b"", "modifyTime": query.get("modifytime", STAMP),
                                 "createTime": query.get("createtime", STAMP)}
                return 200, {"success": "true"}
            if operation == "mkdir":
                files[path] = {"folder": True, "modifyTime": STAMP, "createTime": STAMP}
                return 200, {"success": "true"}
            if operation == "del":
                gone = [name for name in files if name == path or name.startswith(path + "/")]
                if not gone:
                    return 404, refusal("NotFound", "No such file")
                for name in gone:
                    del files[name]
                return 200, {"success": "true"}
            if operation in ("ren", "copy"):
                target_files = STATE.files.get(query.get("newfilespaceid", query.get("filespaceid")))
                entry = files.get(path)
                new_path = query.get("newPath", "")
                if entry is None or target_files is None:
                    return 404, refusal("NotFound", "No such file")
                if new_path in target_files and query.get("replace") != "true":
                    return 409, refusal("Exists", "The file exists")
                target_files[new_path] = dict(entry)
                if operation == "ren":
                    del files[path]
                return 200, {"success": "true"}
            if operation == "updatedatetime":
                entry = files.get(path)
                if entry is None:
                    return 404, refusal("NotFound", "No such file")
                for key in ("modifyTime", "createTime"):
                    if key in query:
                        entry[key] = query[key]
                return 200, {"success": "true"}
            if operation == "dir":
                return 200, {"success": "true", "entries": self.listing(files, query)}
        return 404, refusal("UnknownOperation", "Unknown operation")

    @staticmethod
    def listing(files, query):
        folder = query.get("path", "").rstrip("/")
        prefix = folder + "/" if folder else ""
        recursive = query.get("recursive") == "true"
        entries = []
        for name in sorted(files):
            if not name.startswith(prefix):
                continue
            relative = name[len(prefix):]
            if not recursive and "/" in relative:
                continue
            entry = files[name]
            entries.append({"entryName": relative, "isFolder": "true" if entry.get("folder") else "false",
                            "size": len(entry.get("data", b"")), "modifyTime": entry["modifyTime"],
                            "createTime": entry["createTime"]})
        return entries


def command(line):
    request = json.loads(line)
    name = request["cmd"]
    with STATE.lock:
        if name == "requests":
            requests, STATE.requests = STATE.requests, []
            return {"requests": requests}
        if name == "script":
            STATE.scripts.append(request)
            return {"ok": True}
        if name == "release":
            STATE.release.set()
            return {"ok": True}
        files = STATE.files.setdefault(request.get("fs", ""), {})
        if name == "put":
            if request.get("folder"):
                files[request["path"]] = {"folder": True, "modifyTime": STAMP, "createTime": STAMP}
            else:
                files[request["path"]] = {"data": request.get("data", "").encode("utf-8"), "modifyTime": STAMP,
                                          "createTime": STAMP}
            return {"ok": True}
        if name == "get":
            entry = files.get(request["path"])
            if entry is None:
                return {"missing": True}
            return {"data": entry.get("data", b"").decode("utf-8", "replace"), "modifyTime": entry["modifyTime"],
                    "createTime": entry["createTime"]}
        if name == "entries":
            for number in range(request["count"]):
                files["Bulk/file%05d.dxf" % number] = {"data": b"x" * number, "modifyTime": STAMP,
                                                       "createTime": STAMP}
            return {"ok": True}
    return {"error": "unknown command"}


def openssl(*arguments):
    subprocess.run(["openssl"] + list(arguments), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certs(folder):
    os.makedirs(folder, exist_ok=True)
    p = lambda name: os.path.join(folder, name)
    for ca in ("ca", "stranger-ca"):
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Test %s" % ca,
                "-keyout", p(ca + ".key"), "-out", p(ca + ".pem"))
    for name, alt in (("server", "IP:127.0.0.1,DNS:localhost"), ("other", "DNS:other.invalid")):
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=%s" % name, "-keyout", p(name + ".key"),
                "-out", p(name + ".csr"))
        with open(p(name + ".ext"), "w") as ext:
            ext.write("subjectAltName=%s\n" % alt)
        openssl("x509", "-req", "-in", p(name + ".csr"), "-CA", p("ca.pem"), "-CAkey", p("ca.key"),
                "-CAcreateserial", "-days", "2", "-extfile", p(name + ".ext"), "-out", p(name + ".pem"))


def serve(folder, certificate):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(folder, certificate + ".pem"), os.path.join(folder, certificate + ".key"))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("port %d" % server.server_address[1], flush=True)
    for line in sys.stdin:
        if line.strip():
            print(json.dumps(command(line), ensure_ascii=False), flush=True)
    STATE.release.set()
    server.shutdown()


if __name__ == "__main__":
    if sys.argv[1] == "make-certs":
        make_certs(sys.argv[2])
    else:
        serve(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else "server")
