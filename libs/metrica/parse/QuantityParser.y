/* Grammar of the simple-quantity languages. Every value is converted to the output unit. */
%define api.prefix {metrica_quantity_}
%define api.value.type {struct MetricaToken}
%code requires {
#include "libs/metrica/parse/Token.h"
}
%code {
#include "libs/metrica/parse/QuantityLanguage.h"
int metrica_quantity_lex(void);
void metrica_quantity_error(const char* message);
// The value stack may grow by plain copies (200 entries doubling up to 10000).
#define METRICA_QUANTITY_STYPE_IS_TRIVIAL 1
using namespace metrica::quantity;
#define ACT(call) do { if (!(call)) YYABORT; } while (0)
}
%token INTEGER REAL UNIT
%left '+' '-'
%left '*' '/'
%%
input: expr                     { Context().result = $1.number; }
     ;
expr: expr '+' expr             { $$.number = $1.number + $3.number; }
    | expr '-' expr             { $$.number = $1.number - $3.number; }
    | expr '*' expr             { ACT(Multiply($1, $3, $$)); }
    | expr '/' expr             { ACT(Divide($1, $3, $$)); }
    | '(' expr ')'              { $$ = $2; }
    | '-' value                 { $$.number = -$2.number; }
    | value                     { $$ = $1; }
    ;
value: REAL UNIT                { ACT(Named($1, $2, $$)); }
     | INTEGER UNIT             { ACT(Named($1, $2, $$)); }
     | INTEGER                  { ACT(Plain($1, $$)); }
     | REAL                     { ACT(Plain($1, $$)); }
     | error                    { YYABORT; }
     ;
%%
