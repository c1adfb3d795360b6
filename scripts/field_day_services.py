#!/usr/bin/python3
"""The office's services of the field day on loopback: the mail server (field_day_mail.py), the
office's mailbox with a message waiting (field_day_mailbox.py, dovecot's POP3) and the cloud
library's file service (libs/cloudlink/tests/file_service.py) with a CA of its own and the file
space the device synchronises with.

Usage: field_day_services.py FOLDER
  makes the certificates in FOLDER/certificates, starts both services on 127.0.0.1 and prints, a
  line each:
      mail PORT          the SMTP port (no log-in, in clear); the mail received goes to
                         FOLDER/received.eml
      pop3 PORT          the mailbox's POP3 port (in clear), its user and the run's password in
                         FOLDER/mailbox-account; no line when the mailbox could not start (the
                         reason on the error output)
      cloud PORT         the file service's HTTPS port
      ca FILE            the CA of its certificate, for SSL_CERT_FILE
      space ID           the file space "CorvaneSynchronizerData"
      ready
  then reads commands of the file service, one JSON object a line on standard input, and prints
  the service's answer to each on a line. When the input closes, the files of the space are
  written under FOLDER/cloud/ as the service holds them (what the device uploaded, byte for
  byte) and both services stop.
  When a service cannot start, a line "error TEXT" comes instead and the program ends with 1.
"""
import base64
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
MAIL = os.path.join(HERE, "field_day_mail.py")
MAILBOX = os.path.join(HERE, "field_day_mailbox.py")
FILE_SERVICE = os.path.join(HERE, "..", "libs", "cloudlink", "tests", "file_service.py")
SPACE = "CorvaneSynchronizerData"


def fail(text):
    print("error %s" % text, flush=True)
    return 1


def start(arguments):
    return subprocess.Popen([sys.executable] + arguments, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            text=True, bufsize=1)


def ask(service, command):
    service.stdin.write(json.dumps(command) + "\n")
    service.stdin.flush()
    return service.stdout.readline()


def save_space(cloud, space, folder):
    listing = json.loads(ask(cloud, {"cmd": "files", "fs": space}) or "{}")
    for path, entry in listing.get("files", {}).items():
        if entry.get("folder"):
            continue
        answer = json.loads(ask(cloud, {"cmd": "get", "fs": space, "path": path, "base64": True}) or "{}")
        if "data64" not in answer:
            continue
        target = os.path.normpath(os.path.join(folder, path))
        if not target.startswith(folder + os.sep):
            continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(base64.b64decode(answer["data64"]))


def main(folder):
    folder = os.path.abspath(folder)
    certificates = os.path.join(folder, "certificates")
    os.makedirs(certificates, exist_ok=True)
    made = subprocess.run([sys.executable, FILE_SERVICE, "make-certs", certificates], stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    if made.returncode != 0:
        return fail("the certificates were not made: %s" % made.stderr.strip())
    mail = start([MAIL, "serve", os.path.join(folder, "received.eml")])
    mailbox = start([MAILBOX, "serve", os.path.join(folder, "mailbox-account")])
    cloud = start([FILE_SERVICE, "serve", certificates])
    try:
        mail_port = mail.stdout.readline().strip()
        pop3_port = mailbox.stdout.readline().strip()
        cloud_line = cloud.stdout.readline().strip()
        if not mail_port.isdigit():
            return fail("the mail server did not start")
        if not cloud_line.startswith("port "):
            return fail("the file service did not start")
        space = json.loads(ask(cloud, {"cmd": "add-space", "shortname": SPACE}) or "{}").get("fileSpaceId", "")
        print("mail %s" % mail_port)
        if pop3_port.isdigit():
            print("pop3 %s" % pop3_port)
        else:
            sys.stderr.write("the mailbox did not start: %s\n" % (pop3_port or "no answer"))
        print("cloud %s" % cloud_line[5:])
        print("ca %s" % os.path.join(certificates, "ca.pem"))
        print("space %s" % space)
        print("ready", flush=True)
        for line in sys.stdin:
            if line.strip():
                print(ask(cloud, json.loads(line)).strip(), flush=True)
        save_space(cloud, space, os.path.join(folder, "cloud"))
        return 0
    finally:
        for service in (mail, mailbox, cloud):
            service.stdin.close()
        for service in (mail, mailbox, cloud):
            try:
                service.wait(timeout=10)
            except subprocess.TimeoutExpired:
                service.kill()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
