"""A mail server for tests: aiosmtpd on a loopback port, recording what each client sent.

Usage: smtp_capture_server.py CAPTURE_DIR

Listens on 127.0.0.1 on a port the system picks and writes "port N" and a line feed to standard
output once it accepts connections. For connection n (from 1) it writes CAPTURE_DIR/session-n.raw,
every byte received, as it arrives. For message m (from 1, in order of arrival) it writes
CAPTURE_DIR/envelope-m.txt ("helo ...", "from ..." and one "to ..." line per recipient) and
CAPTURE_DIR/message-m.eml, the message content as the server understood it. Both are complete
before the server answers the end of the data. Every message is also stored as a mail reader
would find it: by aiosmtpd's Mailbox handler in the Maildir CAPTURE_DIR/Maildir, and in the mbox
CAPTURE_DIR/mbox. It stops when its standard input ends.
"""

import asyncio
import itertools
import mailbox
import os
import sys

from aiosmtpd.handlers import Mailbox, Message
from aiosmtpd.smtp import SMTP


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
        await self.maildir.handle_DATA(server, session, envelope)
        await self.mbox.handle_DATA(server, session, envelope)
        return "250 OK"


def write_file(path, data):
    # Written under another name first, so that a reader never sees half a file.
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.replace(path + ".part", path)


class CapturingSMTP(SMTP):
    # The client under test sends lines of up to 1022 characters; real servers such as Postfix
    # take them, aiosmtpd by default would not.
    line_length_limit = 4096

    def __init__(self, handler, raw_path):
        super().__init__(handler, hostname="capture.test", ident="capture")
        self.raw = open(raw_path, "wb", buffering=0)

    def data_received(self, data):
        self.raw.write(data)
        super().data_received(data)

    def connection_lost(self, error):
        self.raw.close()
        super().connection_lost(error)


async def serve(directory):
    loop = asyncio.get_running_loop()
    handler = CaptureHandler(directory)
    sessions = itertools.count(1)

    def make_protocol():
        return CapturingSMTP(handler, os.path.join(directory, "session-%d.raw" % next(sessions)))

    server = await loop.create_server(make_protocol, "127.0.0.1", 0)
    print("port %d" % server.sockets[0].getsockname()[1], flush=True)

    # Standard input ends when the test closes it or dies, so no server outlives its test.
    stopped = loop.create_future()
    loop.add_reader(sys.stdin.fileno(), lambda: stopped.done() or
                    (os.read(sys.stdin.fileno(), 4096) or stopped.set_result(None)))
    await stopped
    server.close()


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: smtp_capture_server.py CAPTURE_DIR\n")
        return 2
    asyncio.run(serve(sys.argv[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
