/* The statement grammar: one rule a source form, every action one call into CAsmParser
   (asm_parser.cc). */

%{
/* Before the token codes become macros: assembler.h names the same words. */
#include "asm_parser.h"

typedef AsmValue YYSTYPE;
#define YYSTYPE_IS_DECLARED 1

static int yylex(YYSTYPE* value, CAsmParser& parser) { return parser.NextToken(*value); }
/* The syntax error itself is never shown: the error alternatives' actions report instead. */
static void yyerror(CAsmParser&, const char*) {}
%}

/* No globals: the parse's state travels as an explicit parameter. */
%pure-parser
%parse-param { CAsmParser& parser }
%lex-param { CAsmParser& parser }

%token NUMBER 257
%token STRING 258
%token REGISTER 259
%token ADD 260
%token AND 261
%token BR 262
%token NOP 263
%token JSR 264
%token JMP 265
%token JSRR 266
%token JMPR 267
%token LD 268
%token LDI 269
%token LDR 270
%token LEA 271
%token NOT 272
%token RET 273
%token RTI 274
%token ST 275
%token STI 276
%token STR 277
%token TRAP 278
%token GETC 279
%token OUT 280
%token PUTS 281
%token IN 282
%token PUTSP 283
%token HALT 284
%token ORIG 285
%token END 286
%token FILL 287
%token BLKW 288
%token STRINGZ 289
%token LABEL 290
%token BADWORD 291

%start program

%%

program
    : orig_line line_list end_mark  { YYACCEPT; /* nothing after the end is read */ }
    ;

line_list
    : line_list source_line
    | /* empty */
    ;

source_line
    : label statement  { parser.SourceLine($1, $2); }
    | statement        { parser.SourceLine($1); }
    ;

orig_line
    : ORIG word16  { parser.OrigLine($2); }
    | error        { parser.Expected("Expected .ORIG, but found '%s' instead"); }
    ;

end_mark
    : END
    | error  { parser.ExpectedEnd(); }
    ;

statement
    : arith_op reg comma reg comma reg_or_imm5
        { $$ = CAsmParser::Statement($1.kind, $2.number, $4.number, $6.number, $6.flag, nullptr); }
    | page_jump_op page_addr
        { $$ = CAsmParser::Statement($1.kind, $2.number, 0, 0, $1.flag, &$2); }
    | NOP  /* a BR that never branches, with the token's empty text as its label */
        { $$ = CAsmParser::Statement(BR, 0, 0, 0, 0, &$1); }
    | base_jump_op reg comma index6
        { $$ = CAsmParser::Statement($1.kind, $2.number, $4.number, 0, $1.flag, nullptr); }
    | page_mem_op reg comma page_addr
        { $$ = CAsmParser::Statement($1.kind, $2.number, $4.number, 0, 0, &$4); }
    | base_mem_op reg comma reg comma index6
        { $$ = CAsmParser::Statement($1.kind, $2.number, $4.number, $6.number, 0, nullptr); }
    | NOT reg comma reg
        { $$ = CAsmParser::Statement(NOT, $2.number, $4.number, 0, 0, nullptr); }
    | RET
        { $$ = CAsmParser::Statement(RET, 0, 0, 0, 0, nullptr); }
    | RTI
        { $$ = CAsmParser::Statement(RTI, 0, 0, 0, 0, nullptr); }
    | TRAP trap_vector
        { $$ = CAsmParser::Statement(TRAP, $2.number, 0, 0, 0, nullptr); }
    | trap_name
        { $$ = CAsmParser::Statement(TRAP, $1.flag, 0, 0, 0, nullptr); }
    | FILL fill_value
        { $$ = CAsmParser::Statement(FILL, $2.number, 0, 0, 0, &$2); }
    | BLKW word16 opt_word16
        { $$ = CAsmParser::Statement(BLKW, $2.number & 0xFFFF, $3.number & 0xFFFF, 0, 0, nullptr); }
    | STRINGZ string
        { $$ = CAsmParser::Statement(STRINGZ, 0, 0, 0, 0, &$2); }
    | error
        { $$ = parser.Expected("Unrecognized opcode or syntax error at or before '%s'"); }
    ;

reg
    : REGISTER  { $$ = parser.Checked($1, 0, 7, "Register %d does not exist"); }
    | error     { $$ = parser.Expected("Expected register operand, but found '%s' instead"); }
    ;

arith_op
    : ADD  { $$ = CAsmParser::Op(ADD, 0); }
    | AND  { $$ = CAsmParser::Op(AND, 0); }
    ;

page_jump_op
    : BR   { $$ = CAsmParser::Op(BR, $1.number); }
    | JSR  { $$ = CAsmParser::Op(JMP, 1); }
    | JMP  { $$ = CAsmParser::Op(JMP, 0); }
    ;

base_jump_op
    : JMPR  { $$ = CAsmParser::Op(JMPR, 0); }
    | JSRR  { $$ = CAsmParser::Op(JMPR, 1); }
    ;

page_mem_op
    : LD   { $$ = CAsmParser::Op(LD, 0); }
    | LDI  { $$ = CAsmParser::Op(LDI, 0); }
    | LEA  { $$ = CAsmParser::Op(LEA, 0); }
    | ST   { $$ = CAsmParser::Op(ST, 0); }
    | STI  { $$ = CAsmParser::Op(STI, 0); }
    ;

base_mem_op
    : LDR  { $$ = CAsmParser::Op(LDR, 0); }
    | STR  { $$ = CAsmParser::Op(STR, 0); }
    ;

trap_name  /* the lexer gives each name its vector */
    : GETC   { $$ = CAsmParser::Op(TRAP, $1.number); }
    | OUT    { $$ = CAsmParser::Op(TRAP, $1.number); }
    | PUTS   { $$ = CAsmParser::Op(TRAP, $1.number); }
    | IN     { $$ = CAsmParser::Op(TRAP, $1.number); }
    | PUTSP  { $$ = CAsmParser::Op(TRAP, $1.number); }
    | HALT   { $$ = CAsmParser::Op(TRAP, $1.number); }
    ;

comma
    : ','
    | /* empty */
    ;

reg_or_imm5
    : NUMBER    { $$ = parser.Immediate($1); }
    | REGISTER  { $$ = parser.Checked($1, 0, 7, "Register %d does not exist"); }
    | error     { $$ = parser.Expected("Expected register or immediate value, but found '%s' instead"); }
    ;

index6
    : NUMBER  { $$ = parser.Checked($1, 0, 63, "%d can not be represented as an unsigned number in 6 bits"); }
    | error   { $$ = parser.Expected("Expected 6 bit non-negative number, but found '%s' instead"); }
    ;

page_addr
    : label   { $$ = $1; }
    | NUMBER  { $$ = parser.Checked($1, 0, 511, "%d can not be represented as an unsigned number in 9 bits"); }
    | error   { $$ = parser.Expected("Expected label or 9 bit page offset, but found '%s' instead"); }
    ;

trap_vector
    : NUMBER  { $$ = parser.Checked($1, 0, 255, "%d can not be represented as an 8 bit trap vector"); }
    | error   { $$ = parser.Expected("Expected 8 bit non-negative trap vector, but found '%s' instead"); }
    ;

fill_value
    : label   { $$ = $1; }
    | NUMBER  { $$ = parser.Checked($1, -32768, 65535, "%d can not be represented as an unsigned number in 16 bits"); }
    | error   { $$ = parser.Expected("Expected label or 16 bit value, but found '%s' instead"); }
    ;

label
    : LABEL    { $$ = parser.Label(); }
    | BADWORD  { $$ = parser.InvalidLabel(); }
    ;

word16
    : NUMBER  { $$ = parser.Checked($1, -32768, 65535, "%d can not be represented as an unsigned number in 16 bits"); }
    | error   { $$ = parser.Expected("Expected 16 bit value, but found '%s' instead"); }
    ;

opt_word16
    : NUMBER  { $$ = parser.Checked($1, -32768, 65535, "%d can not be represented as an unsigned number in 16 bits"); }
    | /* empty */  { $$ = AsmValue{}; }
    ;

string
    : STRING  { $$ = parser.String(); }
    | error   { $$ = parser.Expected("Expected string constant, but found '%s' instead"); }
    ;

%%
