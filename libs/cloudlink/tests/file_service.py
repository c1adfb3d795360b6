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
                                           "pass" (its own answer), "hold" (its own
                                           answer, once "release" came),
                                           "normal", "break" (closed after part of the body, a
                                           longer length announced), "stall" (part of the body,
                                           then nothing until "release") or "big" ("size" bytes)
  {"cmd": "release"}                       ends stalled and held replies
  {"cmd": "add-space", "shortname": S}     a further file space; {"fileSpaceId": ...}
  {"cmd": "put", "fs": F, "path": P, "data": D}   a file (data as text), "folder": true for a folder,
                                           "modifyTime": T its listed time
  {"cmd": "files", "fs": F}                every path of the file space with its size and times
  {"cmd": "get", "fs": F, "path": P}       {"data": ...} or {"missing": true}; with "base64": true
                                           {"data64": ...}, the bytes as they are
  {"cmd": "entries", "fs": F, "count": N}  N generated files in the folder "Bulk"

Paths are taken without a leading or trailing "/". An upload's "path" is the file's own path (the
"upfile" name only names the file at the root when the path is empty). A listing names every folder
below the listed one, also those only implied by the paths of files; a path that is neither a file
nor a folder lists as "FILE_DOES_NOT_EXIST", a file's own path lists that file.
"""
import base64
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
        if script is not None and script.get("mode") in ("hold", "pass"):
            if script["mode"] == "hold":
                STATE.release.wait()
            script = None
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
                    query.get("orgshortname") in (space["orgShortname"], space["orgName"]) and
                    space["shortname"] == query.get("filespaceshortname")):
                return 200, space
        return 404, refusal("NotFound", "No such file space")

    def file_operation(self, operation, query, body, files):
        path = query.get("path", "").strip("/")
        with STATE.lock:
            if operation == "getfile":
                entry = files.get(path)
                if entry is None or entry.get("folder"):
                    return 404, {"errorid": "NotFound", "message": "No such file"}
                return 200, entry["data"]
            if operation == "putfile":
                target = path if path else query.get("upfile", "").strip('"')
                if target in files and query.get("replace") != "true":
                    return 409, refusal("Exists", "The file exists")
                files[target] = {"data": body or b"", "modifyTime": query.get("modifytime", STAMP),
                                 "createTime": query.get("createtime", STAMP)}
                return 200, {"success": "true"}
            if operation == "mkdir":
                if path in files or any(name.startswith(path + "/") for name in files):
                    return 409, refusal("FOLDER_ALREADY_EXIST", "The folder exists")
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
                entries = self.listing(files, query)
                if entries is None:
                    return 404, refusal("FILE_DOES_NOT_EXIST", "No such path")
                return 200, {"success": "true", "entries": entries}
        return 404, refusal("UnknownOperation", "Unknown operation")

    @staticmethod
    def listing(files, query):
        folder = query.get("path", "").strip("/")
        recursive = query.get("recursive") == "true"
        made = lambda name, entry: {
            "entryName": name, "isFolder": "true" if entry.get("folder") else "false",
            "size": len(entry.get("data", b"")), "modifyTime": entry["modifyTime"], "createTime": entry["createTime"]}
        if folder in files and not files[folder].get("folder"):
            return [made(folder.rsplit("/", 1)[-1], files[folder])]
        prefix = folder + "/" if folder else ""
        found = {}
        for name in files:
            if not name.startswith(prefix):
                continue
            parts = name[len(prefix):].split("/")
            for depth in range(1, len(parts)):
                found.setdefault("/".join(parts[:depth]), {"folder": True, "modifyTime": STAMP, "createTime": STAMP})
            found["/".join(parts)] = files[name]
        if folder and not found and folder not in files:
            return None
        return [made(relative, found[relative]) for relative in sorted(found)
                if recursive or "/" not in relative]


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
        if name == "add-space":
            space = file_space(len(STATE.spaces) + 1)
            space["shortname"] = request["shortname"]
            STATE.spaces.append(space)
            STATE.files[space["fileSpaceId"]] = {}
            return {"fileSpaceId": space["fileSpaceId"]}
        if name == "release":
            STATE.release.set()
            return {"ok": True}
        files = STATE.files.setdefault(request.get("fs", ""), {})
        path = request.get("path", "").strip("/")
        if name == "put":
            stamp = request.get("modifyTime", STAMP)
            if request.get("folder"):
                files[path] = {"folder": True, "modifyTime": stamp, "createTime": stamp}
            else:
                files[path] = {"data": request.get("data", "").encode("utf-8"), "modifyTime": stamp,
                               "createTime": stamp}
            return {"ok": True}
        if name == "files":
            return {"files": {name: {"folder": bool(entry.get("folder")), "size": len(entry.get("data", b"")),
                                     "modifyTime": entry["modifyTime"]} for name, entry in files.items()}}
        if name == "get":
            entry = files.get(path)
            if entry is None:
                return {"missing": True}
            if request.get("base64"):
                return {"data64": base64.b64encode(entry.get("data", b"")).decode("ascii")}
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
    # P-256 keys: made at once, where an RSA key takes the better part of a second.
    key = ("-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1")
    for ca in ("ca", "stranger-ca"):
        openssl("req", "-x509", *key, "-nodes", "-days", "2", "-subj", "/CN=Test %s" % ca,
                "-keyout", p(ca + ".key"), "-out", p(ca + ".pem"))
    for name, alt in (("server", "IP:127.0.0.1,DNS:localhost"), ("other", "DNS:other.invalid")):
        openssl("req", *key, "-nodes", "-subj", "/CN=%s" % name, "-keyout", p(name + ".key"),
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
