// The C grammar.  Semantic work goes through GrammarActions (grammar.h);
// token codes equal the lexer's (lexer.h).
%code requires {
#include "grammar.h"
}
%code {
#define YYMAXDEPTH 500
#define YYINITDEPTH 500
static int yylex(qrparse::SemValue* lval, qrparse::GrammarActions& g) { return g.lex(*lval); }
static void yyerror(qrparse::GrammarActions& g, const char* msg) { g.syntaxError(msg); }
}
%define api.pure full
%define api.prefix {qrp}
%define api.value.type {qrparse::SemValue}
%define parse.error simple
%parse-param {qrparse::GrammarActions& g}
%lex-param {qrparse::GrammarActions& g}
%expect 24

%token YLBRACK 1
%token YRBRACK 2
%token YLBRACE 3
%token YRBRACE 4
%token YLPAREN 5
%token YRPAREN 6
%token YSEMI 7
%token YCOMMA 8
%token YQUEST 9
%token YCOLON 10
%token YDOT 11
%token YASSIGN 12
%token YSTAR 13
%token YPERCENT 14
%token YSLASH 15
%token YBAR 16
%token YCARET 17
%token YAMP 18
%token YLT 19
%token YGT 20
%token YPLUS 21
%token YMINUS 22
%token YNOT 23
%token YTILDE 24
%token YOROR 25
%token YANDAND 26
%token YEQ 27
%token YNE 28
%token YLE 29
%token YGE 30
%token YSHL 31
%token YSHR 32
%token YINC 33
%token YDEC 34
%token YARROW 35
%token YASSIGNOP 36
%token YELLIPSIS 37
%token YENUM 38
%token YCASE 39
%token YDEFAULT 40
%token YIF 41
%token YSWITCH 42
%token YWHILE 43
%token YDO 44
%token YFOR 45
%token YGOTO 46
%token YCONTINUE 47
%token YBREAK 48
%token YRETURN 49
%token YASM 50
%token YSIZEOF 51
%token YELSE 52
%token YTYPESPEC 53
%token YSTRUCTUNION 54
%token YSTORAGE 55
%token YQUALIFIER 56
%token YCONSTANT 57
%token YSTRING 58
%token YIDENTIFIER 59
%token YTYPENAME 60
%token YFUNCATTR 61
%token YMEMSIZE 62
%token YREGBANK 63
%token YSECTIONKW 64
%token YIOKW 65
%token YREGNAME 66
%token YRESERVED_67 67
%token YRESERVED_68 68
%token YPPIF 69

%right YASSIGN YASSIGNOP
%right YQUEST YCOLON
%left YOROR
%left YANDAND
%left YBAR
%left YCARET
%left YAMP
%left YEQ YNE
%left YLT YGT YLE YGE
%left YSHL YSHR
%left YPLUS YMINUS
%left YSTAR YSLASH YPERCENT

%start start

%%
start : start external_unit
    ;
start : YPPIF constant_expr YSEMI  { g.directiveEnd($1.tok.number, $2.e); YYABORT; }
    ;
start : YPPIF error  { g.directiveEnd($1.tok.number, nullptr); YYABORT; }
    ;
start : %empty
    ;
string_literal : YSTRING
    ;
string_literal : string_literal YSTRING  { $$.tok.leaf = g.joinString($1.tok.leaf, $2.tok.leaf); }
    ;
primary_expr : YIDENTIFIER  { $$.e = g.ident($1.tok); }
    ;
primary_expr : YCONSTANT  { $$.e = g.constant($1.tok); }
    ;
primary_expr : string_literal  { $$.e = g.stringExpr($1.tok.leaf); }
    ;
primary_expr : YLPAREN expr YRPAREN  { $$.e = g.paren($2.e); }
    ;
primary_expr : YREGNAME  { $$.e = g.registerExpr($1.tok); }
    ;
postfix_expr : primary_expr
    ;
postfix_expr : postfix_expr YLBRACK expr YRBRACK  { $$.e = g.binary(YLBRACK, $1.e, $3.e); }
    ;
postfix_expr : postfix_expr YLPAREN YRPAREN  { $$.e = g.binary(YLPAREN, $1.e, nullptr); }
    ;
postfix_expr : postfix_expr YLPAREN argument_list YRPAREN  { $$.e = g.binary(YLPAREN, $1.e, $3.e); }
    ;
postfix_expr : postfix_expr YDOT YIDENTIFIER  { $$.e = g.binary(YDOT, $1.e, g.ident($3.tok)); }
    ;
postfix_expr : postfix_expr YARROW YIDENTIFIER  { $$.e = g.binary(YARROW, $1.e, g.ident($3.tok)); }
    ;
postfix_expr : postfix_expr YINC  { $$.e = g.unary(YINC, $1.e, true); }
    ;
postfix_expr : postfix_expr YDEC  { $$.e = g.unary(YDEC, $1.e, true); }
    ;
argument_list : assignment_expr
    ;
argument_list : assignment_expr YCOMMA argument_list  { $$.e = g.argumentList($1.e, $3.e); }
    ;
unary_expr : postfix_expr
    ;
unary_expr : YINC unary_expr  { $$.e = g.unary(YINC, $2.e, false); }
    ;
unary_expr : YDEC unary_expr  { $$.e = g.unary(YDEC, $2.e, false); }
    ;
unary_expr : prefix_operator_expr
    ;
unary_expr : YSIZEOF unary_expr  { $$.e = g.sizeofExpr($2.e); }
    ;
sizeof_type_mark : %empty  { g.dec.pushDec(); }
    ;
unary_expr : YSIZEOF YLPAREN sizeof_type_mark type_name YRPAREN  { $$.e = g.sizeofType($4.type); }
    ;
prefix_operator_expr : YAMP cast_expr  { $$.e = g.unary(YAMP, $2.e, false); }
    ;
prefix_operator_expr : YSTAR cast_expr  { $$.e = g.unary(YSTAR, $2.e, false); }
    ;
prefix_operator_expr : YPLUS cast_expr  { $$.e = g.unary(YPLUS, $2.e, false); }
    ;
prefix_operator_expr : YMINUS cast_expr  { $$.e = g.unary(YMINUS, $2.e, false); }
    ;
prefix_operator_expr : YTILDE cast_expr  { $$.e = g.unary(YTILDE, $2.e, false); }
    ;
prefix_operator_expr : YNOT cast_expr  { $$.e = g.unary(YNOT, $2.e, false); }
    ;
cast_expr : unary_expr
    ;
cast_type_mark : %empty  { g.dec.pushDec(); }
    ;
cast_expr : YLPAREN cast_type_mark type_name YRPAREN cast_expr  { $$.e = g.castExpr($3.type, $5.e); }
    ;
conditional_expr : cast_expr
    ;
conditional_expr : conditional_expr YSTAR conditional_expr  { $$.e = g.binary(YSTAR, $1.e, $3.e); }
    ;
conditional_expr : conditional_expr YSLASH conditional_expr  { $$.e = g.binary(YSLASH, $1.e, $3.e); }
    ;
conditional_expr : conditional_expr YPERCENT conditional_expr  { $$.e = g.binary(YPERCENT, $1.e, $3.e); }
    ;
conditional_expr : conditional_expr YPLUS conditional_expr  { $$.e = g.binary(YPLUS, $1.e, $3.e); }
    ;
conditional_expr : conditional_expr YMINUS conditional_expr  { $$.e = g.binary(YMINUS, $1.e, $3.e); }
    ;
conditional_expr : conditional_expr YSHL conditional_expr  { $$.e = g.binary(YSHL, $1.e, $3.e); }
    ;
conditional_expr : conditional_expr YSHR conditional_expr  { $$.e = g.binary(YSHR, $1.e, $3.e); }
    ;
conditional_expr : conditional_expr YLT conditional_expr  { $$.e = g.binary(YLT, $1.e, $3.e); }
    ;
conditional_expr : conditional_expr YGT conditional_expr  { $$.e = g.binary(YGT, $1.e, $3.e); }
    ;
conditional_expr : conditional_expr YLE conditional_expr  { $$.e = g.binary(YLE, $1.e, $3.e); }
    ;
conditional_expr : conditional_expr YGE conditional_expr  { $$.e = g.binary(YGE, $1.e, $3.e); }
    ;
conditional_expr : conditional_expr YEQ conditional_expr  { $$.e = g.binary(YEQ, $1.e, $3.e); }
    ;
conditional_expr : conditional_expr YNE conditional_expr  { $$.e = g.binary(YNE, $1.e, $3.e); }
    ;
conditional_expr : conditional_expr YAMP conditional_expr  { $$.e = g.binary(YAMP, $1.e, $3.e); }
    ;
conditional_expr : conditional_expr YCARET conditional_expr  { $$.e = g.binary(YCARET, $1.e, $3.e); }
    ;
conditional_expr : conditional_expr YBAR conditional_expr  { $$.e = g.binary(YBAR, $1.e, $3.e); }
    ;
conditional_expr : conditional_expr YANDAND conditional_expr  { $$.e = g.binary(YANDAND, $1.e, $3.e); }
    ;
conditional_expr : conditional_expr YOROR conditional_expr  { $$.e = g.binary(YOROR, $1.e, $3.e); }
    ;
conditional_expr : conditional_expr YQUEST expr YCOLON conditional_expr  { $$.e = g.conditional($1.e, $3.e, $5.e); }
    ;
assignment_expr : conditional_expr
    ;
assignment_expr : assignment_expr YASSIGN assignment_expr  { $$.e = g.binary(YASSIGN, $1.e, $3.e); }
    ;
assignment_expr : assignment_expr YASSIGNOP assignment_expr  { $$.e = g.binary(YASSIGNOP, $1.e, $3.e, $2.tok.number); }
    ;
expr : assignment_expr
    ;
expr : expr YCOMMA assignment_expr  { $$.e = g.binary(YCOMMA, $1.e, $3.e); }
    ;
constant_expr : conditional_expr  { $$.e = g.constantExpr($1.e); }
    ;
declaration : decl_specifiers YSEMI  { g.declaredNothing(); g.dec.clearDec(); }
    ;
declaration : decl_specifiers init_declarator_list YSEMI  { g.dec.clearDec(); }
    ;
decl_specifiers : storage_class_specifier
    ;
decl_specifiers : storage_class_specifier decl_specifiers
    ;
decl_specifiers : type_specifier
    ;
decl_specifiers : type_specifier decl_specifiers
    ;
decl_specifiers : type_qualifier  { g.dec.setQualifier($1.tok.number); }
    ;
decl_specifiers : type_qualifier decl_specifiers  { g.dec.setQualifier($1.tok.number); }
    ;
init_declarator_list : init_declarator
    ;
init_declarator_list : init_declarator_list YCOMMA init_declarator
    ;
init_declarator : declarator  { g.declared($1, false); }
    ;
scalar_init_mark : %empty  { g.beginInit(true); }
    ;
init_declarator : init_declarator_head scalar_init_mark assignment_expr  { g.initValue($3.e); g.endInit(); g.dec.popDec(); }
    ;
brace_init_mark : %empty  { g.beginInit(false); }
    ;
init_declarator : init_declarator_head YLBRACE brace_init_mark initializer_list optional_comma YRBRACE  { g.endInit(); g.dec.popDec(); }
    ;
init_declarator_head : declarator YASSIGN  { g.declared($1, true); g.dec.pushDec(); }
    ;
storage_class_specifier : YSTORAGE  { g.dec.setDecClass($1.tok.number); }
    ;
storage_class_specifier : YIOKW YLPAREN constant_expr YRPAREN  { if ($3.e) g.dec.setIoClass(static_cast<std::uint32_t>($3.e->value)); }
    ;
type_specifier : YTYPESPEC  { g.dec.setDecType($1.tok.number); }
    ;
type_specifier : struct_specifier
    ;
type_specifier : enum_specifier
    ;
type_specifier : YTYPENAME  { g.typeName($1.tok); }
    ;
struct_specifier : struct_head YLBRACE struct_declaration_list YRBRACE  { g.dec.popDec(); g.closeStruct(); }
    ;
struct_specifier : YSTRUCTUNION YIDENTIFIER  { g.tagReference($1.tok.number, $2.tok); }
    ;
struct_head : YSTRUCTUNION  { g.openStruct($1.tok.number, nullptr); g.dec.pushDec(); }
    ;
struct_head : YSTRUCTUNION YIDENTIFIER  { g.openStruct($1.tok.number, &$2.tok); g.dec.pushDec(); }
    ;
struct_declaration_list : struct_declaration
    ;
struct_declaration_list : struct_declaration_list struct_declaration
    ;
struct_declaration : specifier_qualifier_list struct_declarator_list YSEMI  { g.dec.clearDec(); }
    ;
struct_declaration : error  { g.dec.clearDec(); }
    ;
specifier_qualifier_list : type_specifier
    ;
specifier_qualifier_list : type_specifier specifier_qualifier_list
    ;
specifier_qualifier_list : type_qualifier  { g.dec.setQualifier($1.tok.number); }
    ;
specifier_qualifier_list : type_qualifier specifier_qualifier_list  { g.dec.setQualifier($1.tok.number); }
    ;
struct_declarator_list : struct_declarator
    ;
struct_declarator_list : struct_declarator_list YCOMMA struct_declarator
    ;
struct_declarator : declarator  { g.member(&$1, nullptr, false); }
    ;
struct_declarator : YCOLON constant_expr  { g.member(nullptr, $2.e, true); }
    ;
struct_declarator : declarator YCOLON constant_expr  { g.member(&$1, $3.e, true); }
    ;
enum_specifier : enum_head enumerator_list YRBRACE  { g.dec.popDec(); g.closeEnum(); }
    ;
enum_specifier : YENUM YIDENTIFIER  { g.tagReference(3, $2.tok); }
    ;
enum_head : YENUM YLBRACE  { g.openEnum(nullptr); g.dec.pushDec(); }
    ;
enum_head : YENUM YIDENTIFIER YLBRACE  { g.openEnum(&$2.tok); g.dec.pushDec(); }
    ;
enumerator_list : enumerator
    ;
enumerator_list : enumerator_list YCOMMA enumerator
    ;
enumerator : YIDENTIFIER  { g.enumerator($1.tok, nullptr); }
    ;
enumerator : YIDENTIFIER YASSIGN constant_expr  { g.enumerator($1.tok, $3.e); }
    ;
type_qualifier : YQUALIFIER
    ;
declarator : direct_declarator
    ;
declarator : pointer direct_declarator  { $$ = $2; $$.plain = false; $$.ops = qrparse::JoinDecs($1.ops, $2.ops); }
    ;
direct_declarator : YIDENTIFIER  { $$.name = $1.tok.name ? $1.tok.name->name : nullptr; $$.hash = $1.tok.name ? $1.tok.name->hash : 0; $$.plain = true; $$.ops = nullptr; }
    ;
direct_declarator : YLPAREN paren_declarator YRPAREN  { $$ = $2; }
    ;
direct_declarator : direct_declarator YLBRACK YRBRACK  { $$.plain = false; $$.ops = qrparse::JoinDecs(g.decNode(qrparse::kDecArray, -1), $1.ops); }
    ;
array_bound_mark : %empty  { g.dec.pushDec(); }
    ;
direct_declarator : direct_declarator YLBRACK array_bound_mark constant_expr YRBRACK  { g.dec.popDec(); $$.plain = false; $$.ops = qrparse::JoinDecs(g.arrayBound($4.e), $1.ops); }
    ;
direct_declarator : function_declarator  { g.dec.popDec(); --g.dec.paramDepth; $$.plain = false; $$.ops = qrparse::JoinDecs(g.functionDec(), $1.ops); g.endPrototype($1.ops == nullptr); }
    ;
direct_declarator : function_declarator error  { g.dec.popDec(); --g.dec.paramDepth; $$ = $1; $$.plain = false; $$.ops = qrparse::JoinDecs(g.decNode(qrparse::kDecFunction, -1), $1.ops); g.endPrototype(); }
    ;
paren_declarator : declarator
    ;
paren_declarator : type_qualifier paren_declarator  { $$ = $2; $$.plain = false; }
    ;
function_declarator : function_declarator_open parameter_type_list YRPAREN  { $$.plain = false; }
    ;
function_declarator : function_declarator_open identifier_list YRPAREN  { $$.plain = false; }
    ;
function_declarator_open : direct_declarator YLPAREN  { g.dec.pushDec(); ++g.dec.paramDepth; }
    ;
pointer : pointer_part
    ;
pointer : pointer_part pointer  { $$.ops = qrparse::JoinDecs($1.ops, $2.ops); }
    ;
pointer_part : YSTAR  { $$.ops = g.decNode(qrparse::kDecPointer, 0); }
    ;
pointer_part : YSTAR qualifier_list  { $$.ops = qrparse::JoinDecs(g.decNode(qrparse::kDecPointer, 0), $2.ops); }
    ;
pointer_part : pointer_attribute
    ;
pointer_part : pointer_attribute YSTAR  { $$.ops = g.pointerAfter($1.ops); }
    ;
pointer_part : pointer_attribute YSTAR qualifier_list  { $$.ops = qrparse::JoinDecs(g.pointerAfter($1.ops), $3.ops); }
    ;
qualifier_list : type_qualifier  { $$.ops = g.decNode($1.tok.number == 1 ? qrparse::kDecConst : qrparse::kDecVolatile, 0); }
    ;
qualifier_list : qualifier_list type_qualifier  { $$.ops = qrparse::JoinDecs($1.ops, g.decNode($2.tok.number == 1 ? qrparse::kDecConst : qrparse::kDecVolatile, 0)); }
    ;
parameter_type_list : parameter_list
    ;
parameter_type_list : parameter_list YCOMMA YELLIPSIS  { g.ellipsis(); }
    ;
parameter_type_list : error
    ;
parameter_list : parameter_declaration
    ;
parameter_list : parameter_list YCOMMA parameter_declaration
    ;
parameter_declaration : decl_specifiers declarator  { g.parameter($2); g.dec.clearDec(); }
    ;
parameter_declaration : decl_specifiers  { g.unnamedParameter(nullptr); g.dec.clearDec(); }
    ;
parameter_declaration : decl_specifiers abstract_declarator  { g.unnamedParameter($2.ops); g.dec.clearDec(); }
    ;
identifier_list : %empty
    ;
identifier_list : YIDENTIFIER  { g.dec.clearDec(); g.identifierParameter($1.tok); }
    ;
identifier_list : identifier_list YCOMMA YIDENTIFIER  { g.dec.clearDec(); g.identifierParameter($3.tok); }
    ;
type_name : specifier_qualifier_list  { $$.type = g.typeNameOf(nullptr); g.dec.popDec(); }
    ;
type_name : specifier_qualifier_list abstract_declarator  { $$.type = g.typeNameOf($2.ops); g.dec.popDec(); }
    ;
abstract_declarator : pointer
    ;
abstract_declarator : direct_abstract_declarator
    ;
abstract_declarator : pointer direct_abstract_declarator  { $$.ops = qrparse::JoinDecs($1.ops, $2.ops); }
    ;
direct_abstract_declarator : YLPAREN abstract_declarator YRPAREN  { $$ = $2; }
    ;
direct_abstract_declarator : YLBRACK YRBRACK  { $$.ops = g.decNode(qrparse::kDecArray, -1); }
    ;
direct_abstract_declarator : YLBRACK constant_expr YRBRACK  { $$.ops = g.arrayBound($2.e); }
    ;
direct_abstract_declarator : direct_abstract_declarator YLBRACK YRBRACK  { $$.ops = qrparse::JoinDecs(g.decNode(qrparse::kDecArray, -1), $1.ops); }
    ;
direct_abstract_declarator : direct_abstract_declarator YLBRACK constant_expr YRBRACK  { $$.ops = qrparse::JoinDecs(g.arrayBound($3.e), $1.ops); }
    ;
abstract_function_mark : %empty  { g.dec.pushDec(); }
    ;
direct_abstract_declarator : YLPAREN abstract_function_mark abstract_parameters_close  { $$.ops = g.decNode(qrparse::kDecFunction, -1); }
    ;
abstract_suffix_function_mark : %empty  { g.dec.pushDec(); }
    ;
direct_abstract_declarator : direct_abstract_declarator YLPAREN abstract_suffix_function_mark abstract_parameters_close  { $$.ops = qrparse::JoinDecs(g.decNode(qrparse::kDecFunction, -1), $1.ops); }
    ;
abstract_parameters_close : YRPAREN  { g.dec.popDec(); }
    ;
abstract_parameters_close : parameter_type_list YRPAREN  { g.dec.popDec(); }
    ;
initializer_list : initializer
    ;
initializer_list : initializer_list YCOMMA initializer
    ;
initializer : assignment_expr  { g.initValue($1.e); }
    ;
nested_brace_mark : %empty  { g.initOpen(); }
    ;
initializer : YLBRACE nested_brace_mark initializer_list optional_comma YRBRACE  { g.initClose(); }
    ;
optional_comma : %empty
    ;
optional_comma : YCOMMA
    ;
statement : labeled_statement
    ;
statement : compound_statement
    ;
statement : expression_statement
    ;
statement : selection_statement
    ;
statement : iteration_statement
    ;
statement : jump_statement
    ;
statement : asm_statement
    ;
statement : error  { g.event("error"); g.dec.clearDec(); }
    ;
label_mark : %empty  { g.userLabel($-1.tok, true); }
    ;
labeled_statement : YIDENTIFIER YCOLON label_mark statement
    ;
case_mark : %empty  { g.caseLabel($-1.e); }
    ;
labeled_statement : YCASE constant_expr YCOLON case_mark statement
    ;
default_mark : %empty  { g.defaultLabel(); }
    ;
labeled_statement : YDEFAULT YCOLON default_mark statement
    ;
block_open_mark : %empty  { g.openBlock(); }
    ;
compound_statement : YLBRACE block_open_mark block_items YRBRACE  { g.closeBlock(); }
    ;
block_items : %empty
    ;
block_items : declaration_list
    ;
block_items : statement_list
    ;
block_items : declaration_list statement_list
    ;
declaration_list : declaration
    ;
declaration_list : declaration_list declaration
    ;
statement_list : statement
    ;
statement_list : statement_list statement
    ;
expression_statement : YSEMI  { g.emptyStatement(); }
    ;
expression_statement : expr YSEMI  { g.endStatement($1.e); }
    ;
selection_statement : if_head statement  { g.event("end if"); g.endIf(false); }
    ;
else_mark : %empty  { g.event("else"); g.elseMark(); }
    ;
selection_statement : if_head statement YELSE else_mark statement  { g.event("end if-else"); g.endIf(true); }
    ;
switch_mark : %empty  { g.switchHead($-1.e); }
    ;
selection_statement : YSWITCH YLPAREN expr YRPAREN switch_mark statement  { g.switchEnd(); }
    ;
if_head : YIF YLPAREN expr YRPAREN  { g.event("if"); g.statement($3.e); g.ifHead($3.e); }
    ;
while_mark : %empty  { g.loopHead($-1.e, 2); }
    ;
iteration_statement : YWHILE YLPAREN expr YRPAREN while_mark statement  { g.loopEnd(2); }
    ;
do_mark : %empty  { g.doStart(); }
    ;
iteration_statement : YDO do_mark statement YWHILE YLPAREN expr YRPAREN YSEMI  { g.doEnd($6.e); }
    ;
iteration_statement : YFOR YLPAREN YSEMI for_condition for_step statement  { g.loopEnd(4); }
    ;
for_init_mark : %empty  { g.forInit($-1.e); }
    ;
iteration_statement : YFOR YLPAREN expr YSEMI for_init_mark for_condition for_step statement  { g.loopEnd(4); }
    ;
for_condition : YSEMI  { g.loopHead(nullptr, 4); }
    ;
for_condition : expr YSEMI  { g.loopHead($1.e, 4); }
    ;
for_step : YRPAREN
    ;
for_step : expr YRPAREN  { g.forStep($1.e); }
    ;
jump_statement : YGOTO YIDENTIFIER YSEMI  { g.userLabel($2.tok, false); }
    ;
jump_statement : YCONTINUE YSEMI  { g.continueStatement(); }
    ;
jump_statement : YBREAK YSEMI  { g.breakStatement(); }
    ;
jump_statement : YRETURN YSEMI  { g.returnStatement(nullptr, false); }
    ;
jump_statement : YRETURN expr YSEMI  { g.returnStatement($2.e, true); }
    ;
external_unit : external_declaration
    ;
external_unit : external_unit external_declaration
    ;
external_unit : YSEMI
    ;
external_unit : error  { g.event("error"); g.dec.clearDec(); g.recover(); }
    ;
external_declaration : function_definition  { g.endDeclaration(); }
    ;
external_declaration : declaration  { g.endDeclaration(); }
    ;
external_declaration : init_declarator_list YSEMI  { g.endDeclaration(); g.dec.clearDec(); }
    ;
external_declaration : asm_statement
    ;
body_mark_plain : %empty  { g.dec.popDec(); g.functionBody($0); g.dec.clearDec(); g.dec.paramDepth = 0; }
    ;
function_definition : function_definition_declarator body_mark_plain compound_statement
    ;
body_mark_specified : %empty  { g.dec.popDec(); g.functionBody($0); g.dec.clearDec(); g.dec.paramDepth = 0; }
    ;
function_definition : decl_specifiers function_definition_declarator body_mark_specified compound_statement
    ;
body_mark_old_style : %empty  { g.dec.popDec(); g.functionBody($-1); g.dec.clearDec(); g.dec.paramDepth = 0; }
    ;
function_definition : function_definition_declarator declaration_list body_mark_old_style compound_statement
    ;
body_mark_specified_old_style : %empty  { g.dec.popDec(); g.functionBody($-1); g.dec.clearDec(); g.dec.paramDepth = 0; }
    ;
function_definition : decl_specifiers function_definition_declarator declaration_list body_mark_specified_old_style compound_statement
    ;
function_definition_declarator : function_declarator  { $$ = $1; $$.ops = g.definitionDeclarator($1.ops); }
    ;
function_definition_declarator : pointer function_declarator  { $$ = $2; $$.ops = qrparse::JoinDecs($1.ops, g.definitionDeclarator($2.ops)); }
    ;
asm_text_mark : %empty  { if (!g.readInlineAsm($-1.tok.number)) YYABORT; }
    ;
asm_statement : YASM YLPAREN asm_text_mark YSEMI
    ;
pointer_attribute : YMEMSIZE  { $$.ops = g.pointerAttribute(YMEMSIZE, $1.tok); }
    ;
pointer_attribute : YSECTIONKW YLPAREN YIDENTIFIER YRPAREN
    ;
pointer_attribute : YFUNCATTR  { $$.ops = g.pointerAttribute(YFUNCATTR, $1.tok); }
    ;
pointer_attribute : YRESERVED_67
    ;
pointer_attribute : YRESERVED_67 YFUNCATTR
    ;
pointer_attribute : YFUNCATTR YRESERVED_67
    ;
pointer_attribute : YRESERVED_68
    ;
pointer_attribute : YRESERVED_68 YFUNCATTR
    ;
pointer_attribute : YFUNCATTR YRESERVED_68
    ;
pointer_attribute : YREGBANK YLPAREN constant_expr YRPAREN  { $$.ops = g.regbankAttribute($3.e); }
    ;
%%

int qrparse::RunGrammar(GrammarActions& g) { return qrpparse(g); }

// The generator adds a start symbol of its own and a state after its
// end-of-input shift; production 0 is that start symbol's production.
int qrparse::GrammarRuleCount() { return YYNRULES; }
int qrparse::GrammarStateCount() { return YYNSTATES - 1; }
int qrparse::GrammarNonterminalCount() { return YYNNTS - 1; }
