"""A mail server for tests: aiosmtpd on a loopback port, recording what each client sent.

Usage: smtp_capture_server.py [--security none|starttls|tls --cert FILE --key FILE]
                              [--login USER:PASSWORD [--login-only]] [--host ADDRESS] CAPTURE_DIR

Listens on ADDRESS (127.0.0.1 unless told) on a port the system picks and writes "port N" and a line
feed to standard output once it accepts connections. With --security starttls it requires STARTTLS
before MAIL, with tls it speaks TLS from the first byte, both with the certificate FILE and its key.
With --login it offers AUTH PLAIN and LOGIN (with --login-only LOGIN alone) inside TLS and accepts
mail only after a login as USER. The server name a TLS client asked for goes to
CAPTURE_DIR/server-name.txt. For connection n (from 1) it writes CAPTURE_DIR/session-n.raw,
every byte received, as it arrives. For message m (from 1, in order of arrival) it writes
CAPTURE_DIR/envelope-m.txt ("helo ...", "from ..." and one "to ..." line per recipient) and
CAPTURE_DIR/message-m.eml, the message content as the server understood it, and
CAPTURE_DIR/subject-m.txt, its Subject field decoded by Python's mail parser, in UTF-8. All are
complete before the server answers the end of the data. Bytes received inside TLS are recorded as
they were before encryption. Every message is also stored as a mail reader would find it: by
aiosmtpd's Mailbox handler in the Maildir CAPTURE_DIR/Maildir, and in the mbox CAPTURE_DIR/mbox.
It stops when its standard input ends.
"""

import argparse
import asyncio
import email
import email.policy
import itertools
import logging
import mailbox
import os
import ssl
import sys
import warnings

from aiosmtpd.handlers import Mailbox, Message
from aiosmtpd.smtp import SMTP, AuthResult


class MboxHandler(Message):
    def __init__(self, path):
        super().__init__()
        self.path = path

    def handle_message(self, message):
        box = mailbox.mbox(self.path)
        box.add(message)
        box.close()


class CaptureHandler:
    def __init__(self, directory):
        self.directory = directory
        self.messages = itertools.count(1)
        self.maildir = Mailbox(os.path.join(directory, "Maildir"))
        self.mbox = MboxHandler(os.path.join(directory, "mbox"))

    async def handle_DATA(self, server, session, envelope):
        number = next(self.messages)
        lines = ["helo " + (session.host_name or ""), "from " + (envelope.mail_from or "")]
        lines += ["to " + recipient for recipient in envelope.rcpt_tos]
        write_file(os.path.join(self.directory, "envelope-%d.txt" % number),
                   ("\n".join(lines) + "\n").encode("utf-8", "surrogateescape"))
        write_file(os.path.join(self.directory, "message-%d.eml" % number), envelope.original_content)
        parsed = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        write_file(os.path.join(self.directory, "subject-%d.txt" % number),
                   str(parsed.get("Subject", "")).encode("utf-8", "surrogateescape"))
        await self.maildir.handle_DATA(server, session, envelope)
        await self.mbox.handle_DATA(server, session, envelope)
        return "250 OK"


def write_file(path, data):
    # Written under another name first, so that a reader never sees half a file.
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.replace(path + ".part", path)


class CapturingSMTP(SMTP):
    def __init__(self, handler, raw_path, **options):
        super().__init__(handler, hostname="capture.test", ident="capture", **options)
        self.raw = open(raw_path, "wb", buffering=0)

    def data_received(self, data):
        self.raw.write(data)
        super().data_received(data)

    def connection_lost(self, error):
        self.raw.close()
        super().connection_lost(error)


def make_authenticator(login):
    user, _, password = login.partition(":")

    def authenticate(server, session, envelope, mechanism, auth_data):
        good = auth_data.login == user.encode() and auth_data.password == password.encode()
        # Not handled: aiosmtpd then answers a failure with its own 535.
        return AuthResult(success=good, handled=False)

    return authenticate


async def serve(arguments):
    loop = asyncio.get_running_loop()
    directory = arguments.capture_dir
    handler = CaptureHandler(directory)
    sessions = itertools.count(1)
    context = None
    if arguments.security != "none":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(arguments.cert, arguments.key)

        def record_server_name(connection, name, _):
            write_file(os.path.join(directory, "server-name.txt"), (name or "").encode())

        context.sni_callback = record_server_name
    options = {}
    if arguments.security == "starttls":
        options.update(tls_context=context, require_starttls=True)
    if arguments.login:
        options.update(authenticator=make_authenticator(arguments.login), auth_required=True)
        if arguments.security == "tls":
            # aiosmtpd sees only its own STARTTLS as TLS; here every byte is inside TLS already.
            options.update(auth_require_tls=False)
        if arguments.login_only:
            options.update(auth_exclude_mechanism=["PLAIN"])

    def make_protocol():
        return CapturingSMTP(handler, os.path.join(directory, "session-%d.raw" % next(sessions)), **options)

    server = await loop.create_server(make_protocol, arguments.host, 0,
                                      ssl=context if arguments.security == "tls" else None)
    print("port %d" % server.sockets[0].getsockname()[1], flush=True)

    # Standard input ends when the test closes it or dies, so no server outlives its test.
    stopped = loop.create_future()
    loop.add_reader(sys.stdin.fileno(), lambda: stopped.done() or
                    (os.read(sys.stdin.fileno(), 4096) or stopped.set_result(None)))
    await stopped
    server.close()


def main():
    # The failures the tests provoke are expected: no tracebacks or warnings in their output.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    warnings.simplefilter("ignore")
    parser = argparse.ArgumentParser()
    parser.add_argument("--security", choices=["none", "starttls", "tls"], default="none")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--login")
    parser.add_argument("--login-only", action="store_true")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("capture_dir")
    asyncio.run(serve(parser.parse_args()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
