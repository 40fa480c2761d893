#!/usr/bin/env python3
"""Writes a generated LC-2 source to stdout for the benchmarks.

  gen_source.py program N    a clean program of N one-word statements with labels and references
  gen_source.py comments N   N clean statements, each with a comment, about 52 bytes a line
  gen_source.py errors N     N statements that each give one error message
"""
import sys

# With the comment a line has 52 characters and its newline: 100,000 statements make 5 MiB.
COMMENT = "; one step of the sample"


def statement(i):
    """The statement at address i of a program that starts at x0000 (addresses wrap at xFFFF)."""
    page_label = "L%d" % (i & ~511)
    kind = i % 8
    # The last word of a page refers to the next page: give it no label operand.
    if kind == 0 or i % 512 == 511:
        return "ADD R1, R2, #-3"
    return [
        None,
        "AND R3, R4, R5",
        "LD R0, %s" % page_label,
        "BRz %s" % page_label,
        "LEA R2, %s" % page_label,
        "STR R1, R6, #12",
        "NOT R4, R5",
        "TRAP x21",
    ][kind]


def program(count, with_comments):
    out = [".ORIG x0000"]
    for i in range(count):
        label = ("L%d" % i) if i % 512 == 0 else ""
        line = "%-8s%s" % (label, statement(i))
        if with_comments:
            line = "%-28s%s" % (line, COMMENT)
        out.append(line)
    out.append(".END")
    return "\n".join(out) + "\n"


def errors(count):
    return ".ORIG x3000\n" + "ADD R8, R1, R1\n" * count + ".END\n"


def main():
    mode, count = sys.argv[1], int(sys.argv[2])
    if mode == "program":
        text = program(count, False)
    elif mode == "comments":
        text = program(count, True)
    elif mode == "errors":
        text = errors(count)
    else:
        sys.exit("unknown mode " + mode)
    sys.stdout.write(text)


if __name__ == "__main__":
    main()
