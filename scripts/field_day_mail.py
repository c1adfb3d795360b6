#!/usr/bin/python3
"""The field day's mail server and the reading of what it received (aiosmtpd, Debian's
python3-aiosmtpd).

Usage: field_day_mail.py serve <message file>
           serves SMTP in clear on a free port of 127.0.0.1, without a log-in, and prints the port
           on a line; each message received is written to the file whole (the envelope's sender
           and recipients first, then a blank line and the message), put in place at once
       field_day_mail.py read <message file>
           prints the envelope and the message: "from <address>", "to <address>",
           "subject <text>", "text <line>" per line of the text part, then per attachment
           "attachment <name>" and, for a zip archive, "entry <name>" per member
"""
import email
import email.policy
import io
import os
import socket
import sys
import zipfile


def serve(path):
    from aiosmtpd.controller import Controller

    class Handler:
        async def handle_DATA(self, server, session, envelope):
            head = "from %s\nto %s\n\n" % (envelope.mail_from, ",".join(envelope.rcpt_tos))
            with open(path + ".tmp", "wb") as f:
                f.write(head.encode("ascii", "replace") + envelope.original_content)
            os.replace(path + ".tmp", path)
            return "250 OK"

    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    controller = Controller(Handler(), hostname="127.0.0.1", port=port)
    controller.start()
    print(port, flush=True)
    # Until the input closes (the test ends).
    sys.stdin.read()
    controller.stop()
    return 0


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    head, _, body = data.partition(b"\n\n")
    for line in head.decode("ascii").splitlines():
        print(line)
    message = email.message_from_bytes(body, policy=email.policy.default)
    print("subject %s" % message["Subject"])
    for part in message.walk():
        if part.is_multipart():
            continue
        name = part.get_filename()
        if name is None and part.get_content_type() == "text/plain":
            for line in part.get_content().splitlines():
                if line.strip():
                    print("text %s" % line.strip())
        elif name is not None:
            print("attachment %s" % name)
            payload = part.get_payload(decode=True)
            if zipfile.is_zipfile(io.BytesIO(payload)):
                for entry in zipfile.ZipFile(io.BytesIO(payload)).namelist():
                    print("entry %s" % entry)
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "serve":
        sys.exit(serve(sys.argv[2]))
    if len(sys.argv) == 3 and sys.argv[1] == "read":
        sys.exit(read(sys.argv[2]))
    sys.stderr.write(__doc__)
    sys.exit(2)
