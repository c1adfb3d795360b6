#!/usr/bin/python3
"""The office's mailbox on loopback: Debian's dovecot serving POP3 on a free port of 127.0.0.1
from a configuration of its own, the user "demo" with a password made for the run and a message
from the office waiting.

Usage: field_day_mailbox.py serve ACCOUNT_FILE
  writes "demo" and the password, a line each, into ACCOUNT_FILE (readable by its owner only),
  prints the POP3 port on a line, serves until its input closes, then stops dovecot and removes
  the mailbox. The mail lies in a new folder of /tmp, where dovecot's own users may read it (as root the mailbox belongs to nobody: dovecot serves no mail as root).
  When dovecot cannot start, "error TEXT" comes instead and the program ends with 1.
"""
import os
import secrets
import shutil
import socket
import subprocess
import sys
import tempfile
import time

DOVECOT = "/usr/sbin/dovecot"
USER = "demo"
# The message the demo's inbox shows: from the office to the operator, about the day's work.
MESSAGE = ("From: Site office <office@example.org>\r\n"
           "To: demo@example.org\r\n"
           "Subject: Day 1: stake out S1 first\r\n"
           "Date: Thu, 31 Dec 2026 07:30:00 +0000\r\n"
           "Message-ID: <day1-s1@example.org>\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=us-ascii\r\n"
           "\r\n"
           "Good morning. Please stake out S1 before the road, then measure the patch by the road.\r\n")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def listening(port):
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) == 0


def serve(account_file):
    if not os.access(DOVECOT, os.X_OK):
        print("error %s is not installed (dovecot-pop3d)" % DOVECOT, flush=True)
        return 1
    password = secrets.token_hex(12)
    fd = os.open(account_file, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "w") as f:
        f.write("%s\n%s\n" % (USER, password))
    # Not $TMPDIR: a test's temporary folder is private, out of reach of dovecot's own users.
    mail = tempfile.mkdtemp(prefix="marvek-demo-mailbox-", dir="/tmp")
    try:
        root = os.geteuid() == 0
        uid, gid = (65534, 65534) if root else (os.geteuid(), os.getegid())
        for sub in ("cur", "new", "tmp"):
            os.makedirs(os.path.join(mail, USER, "Maildir", sub))
        with open(os.path.join(mail, USER, "Maildir", "new", "1000.office"), "w", newline="") as f:
            f.write(MESSAGE)
        with open(os.path.join(mail, "passwd"), "w") as f:
            f.write("%s:{PLAIN}%s\n" % (USER, password))
        port = free_port()
        conf = ("base_dir = {m}/run\nstate_dir = {m}/state\nlog_path = {m}/log\n"
                "protocols = pop3\nlisten = 127.0.0.1\nfirst_valid_uid = 1\nauth_mechanisms = plain\n"
                "passdb {{\n  driver = passwd-file\n  args = scheme=PLAIN {m}/passwd\n}}\n"
                "userdb {{\n  driver = static\n  args = uid={u} gid={g} home={m}/%u\n}}\n"
                "mail_location = maildir:~/Maildir\npop3_uidl_format = %08Xu%08Xv\n"
                "service pop3-login {{\n  inet_listener pop3 {{\n    address = 127.0.0.1\n    port = {p}\n  }}\n}}\n"
                "service imap-login {{\n  inet_listener imap {{\n    port = 0\n  }}\n}}\n"
                "ssl = no\ndisable_plaintext_auth = no\n").format(m=mail, u=uid, g=gid, p=port)
        with open(os.path.join(mail, "dovecot.conf"), "w") as f:
            f.write(conf)
        for path, _, files in os.walk(mail):
            os.chmod(path, 0o755)
            os.chown(path, uid, gid)
            for name in files:
                os.chmod(os.path.join(path, name), 0o644)
                os.chown(os.path.join(path, name), uid, gid)
        server = subprocess.Popen([DOVECOT, "-F", "-c", os.path.join(mail, "dovecot.conf")],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        for _ in range(100):
            if listening(port) or server.poll() is not None:
                break
            time.sleep(0.05)
        if not listening(port):
            server.kill()
            print("error dovecot did not start: %s" % (server.communicate()[1] or "").strip(), flush=True)
            return 1
        print(port, flush=True)
        for _ in sys.stdin:
            pass
        server.terminate()
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
        return 0
    finally:
        shutil.rmtree(mail, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "serve":
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.exit(serve(sys.argv[2]))
