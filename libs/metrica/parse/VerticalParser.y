/* Grammar of the vertical language: every term is already in the output type. */
%define api.prefix {metrica_vertical_}
%define api.value.type {struct MetricaToken}
%code requires {
#include "libs/metrica/parse/Token.h"
}
%code {
#include "libs/metrica/parse/VerticalLanguage.h"
int metrica_vertical_lex(void);
void metrica_vertical_error(const char* message);
// The value stack may grow by plain copies (200 entries doubling up to 10000).
#define METRICA_VERTICAL_STYPE_IS_TRIVIAL 1
using namespace metrica::vertical;
#define ACT(call) do { if (!(call)) YYABORT; } while (0)
}
%token TEXT MARK
%left '+' '-'
%left '*' '/'
%%
input: expr                     { Context().result = $1.number; }
     ;
expr: expr '+' expr             { $$.number = $1.number + $3.number; }
    | expr '-' expr             { $$.number = $1.number - $3.number; }
    | expr '*' expr             { $$.number = $1.number * $3.number; }
    | expr '/' expr             { ACT(Divide($1, $3, $$)); }
    | '(' expr ')'              { $$ = $2; }
    | '-' term                  { $$.number = -$2.number; }
    | term                      { $$ = $1; }
    ;
term: MARK TEXT ':' TEXT        { ACT(Ratio($1.unit, $2, $4, $$)); }
    | TEXT ':' TEXT             { ACT(Ratio(206, $1, $3, $$)); }
    | MARK TEXT                 { ACT(Term($1.unit, true, $2, $$)); }
    | TEXT                      { ACT(Term(Context().defaultMarker, false, $1, $$)); }
    | error                     { YYABORT; }
    ;
%%
