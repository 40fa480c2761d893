#!/usr/bin/env python3
"""Writes a mailbox of generated LC-2 submissions and a test file for them, for lc2grade.

Usage: gen_submissions.py COUNT MBOX TESTS

COUNT mails in mbox form, as a course mailbox holds them: one student each, the subject
"countdown.asm -- 2 -- 101", the source in the body. Of every ten submissions seven count down
right, one forgets the line feed, one does not assemble and one never ends (it runs to the step
limit in every test). TESTS gets ten tests of the countdown, one per digit from 0 to 9.
"""

import sys

RIGHT = """; Reads a digit and counts down from it to 1, then prints a line feed.
        .ORIG x3000
        GETC
        LD    R2, MINUS0
        ADD   R1, R0, R2
        ST    R1, VALUE
        BRnz  DONE
        LD    R2, PLUS0
LOOP    ADD   R0, R1, R2
        OUT
        ADD   R1, R1, #-1
        BRp   LOOP
DONE    AND   R1, R1, #0
        LD    R0, NEWLINE
        OUT
        HALT
MINUS0  .FILL #-48
PLUS0   .FILL #48
NEWLINE .FILL #{newline}
VALUE   .FILL #0
        .END
"""

BROKEN = """        .ORIG x3000
        ADD   R8, R1, R1
        BR    NOWHERE
        .END
"""

ENDLESS = """        .ORIG x3000
LOOP    ADD   R1, R1, #1
        BRnzp LOOP
        .END
"""


def source(number):
    kind = number % 10
    if kind == 7:
        return RIGHT.format(newline=0)
    if kind == 8:
        return BROKEN
    if kind == 9:
        return ENDLESS
    return RIGHT.format(newline=10)


def main():
    if len(sys.argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    count = int(sys.argv[1])
    with open(sys.argv[2], "w") as mbox:
        for number in range(count):
            mbox.write("From student%d@example.edu Fri Dec 18 19:00:00 2026\n" % number)
            mbox.write("From: student%d@example.edu\n" % number)
            mbox.write("Date: Fri, 18 Dec 2026 19:%02d:%02d +0000\n" % (number // 60 % 60, number % 60))
            mbox.write("Subject: countdown.asm -- 2 -- 101\n\n")
            mbox.write(source(number))
            mbox.write("\n")
    with open(sys.argv[3], "w") as tests:
        tests.write('program = "2"\nmax_steps = 100000\n')
        for digit in range(10):
            expected = "".join(str(d) for d in range(digit, 0, -1)) + "\\n"
            tests.write('\n[[test]]\nname = "from %d"\ninput = "%d"\noutput = "%s"\n' % (digit, digit, expected))
            tests.write("registers = { R1 = 0 }\nmemory = { x3011 = %d }\n" % digit)
    return 0


if __name__ == "__main__":
    sys.exit(main())
