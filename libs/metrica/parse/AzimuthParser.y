/* Grammar of the azimuth language: the value is a north azimuth in degrees. */
%define api.prefix {metrica_azimuth_}
%define api.value.type {struct MetricaToken}
%code requires {
#include "libs/metrica/parse/Token.h"
}
%code {
#include "libs/metrica/parse/AzimuthLanguage.h"
int metrica_azimuth_lex(void);
void metrica_azimuth_error(const char* message);
// The value stack may grow by plain copies (200 entries doubling up to 10000).
#define METRICA_AZIMUTH_STYPE_IS_TRIVIAL 1
using namespace metrica::azimuth;
#define ACT(call) do { if (!(call)) YYABORT; } while (0)
}
%token TEXT MARKER POWER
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
    | '-' value                 { $$.number = -$2.number; }
    | value                     { $$ = $1; }
    ;
value: TEXT POWER TEXT          { ACT(Direction($1, $3, $$)); }
     | MARKER TEXT              { ACT(Marked($1, $2, $$)); }
     | TEXT                     { ACT(Unmarked($1, $$)); }
     | error                    { YYABORT; }
     ;
%%
