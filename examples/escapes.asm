; Strings with escape sequences, printed with PUTS.
; \" is a double quote, \\ a backslash, \n a line feed, \t a tab, \0 a zero;
; \a, \b, \f, \r and \v are the bell, backspace, form feed, carriage return
; and vertical tab. Any other character after a backslash stands for itself.
        .ORIG x3000
        LEA   R0, QUOTED
        PUTS
        LEA   R0, COLUMNS
        PUTS
        LEA   R0, PATH
        PUTS
        LEA   R0, TWO
        PUTS                    ; stops at the \0: prints the first line only
        HALT

QUOTED  .STRINGZ "She said \"hi\" and left.\n"
COLUMNS .STRINGZ "name\tvalue\nR7\treturn address\n"
PATH    .STRINGZ "C:\\lc2\\prog.asm\n"
TWO     .STRINGZ "first\n\0second\n"      ; both halves are stored
CONTROL .STRINGZ "\a\b\f\r\v"
        .END
