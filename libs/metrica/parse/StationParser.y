/* Grammar of the station language. An INTEGER followed by '+' and a number is always one
   station (the shift wins), so 1+00+50 is the station 100 plus 50. */
%define api.prefix {metrica_station_}
%define api.value.type {struct MetricaToken}
%code requires {
#include "libs/metrica/parse/Token.h"
}
%code {
#include "libs/metrica/parse/StationLanguage.h"
int metrica_station_lex(void);
void metrica_station_error(const char* message);
// The value stack may grow by plain copies (200 entries doubling up to 10000).
#define METRICA_STATION_STYPE_IS_TRIVIAL 1
using namespace metrica::station;
#define ACT(call) do { if (!(call)) YYABORT; } while (0)
}
%token INTEGER REAL UNIT
%left '+' '-'
%left '*' '/'
%expect 1
%%
input: expr                                  { Context().result = $1.number; }
     ;
expr: expr '+' expr                          { $$.number = $1.number + $3.number; }
    | expr '-' expr                          { $$.number = $1.number - $3.number; }
    | expr '*' expr                          { $$.number = $1.number * $3.number; }
    | expr '/' expr                          { ACT(Divide($1, $3, $$)); }
    | '(' expr ')'                           { $$ = $2; }
    | '-' station                            { $$.number = -$2.number; }
    | station                                { $$ = $1; }
    ;
minor: INTEGER | REAL ;
whole: INTEGER | REAL ;
station: INTEGER '+' minor ':' INTEGER UNIT  { ACT(Station($1.number, $3, $5.number, &$6, $$)); }
       | INTEGER '+' minor ':' INTEGER       { ACT(Station($1.number, $3, $5.number, nullptr, $$)); }
       | INTEGER '+' minor UNIT              { ACT(Station($1.number, $3, -1, &$4, $$)); }
       | INTEGER '+' minor                   { ACT(Station($1.number, $3, -1, nullptr, $$)); }
       | whole ':' INTEGER UNIT              { ACT(Station(0, $1, $3.number, &$4, $$)); }
       | whole ':' INTEGER                   { ACT(Station(0, $1, $3.number, nullptr, $$)); }
       | whole UNIT                          { ACT(Station(0, $1, -1, &$2, $$)); }
       | whole                               { ACT(Station(0, $1, -1, nullptr, $$)); }
       | error                               { YYABORT; }
       ;
%%
