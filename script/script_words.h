// Keywords, statement words and failure texts of the script language. The source is
// UTF-8; the build turns every literal into GBK, the bytes scripts are written in.
#pragma once

namespace script_words {

// Statement keywords.
inline constexpr char kVariable[] = "变量";
inline constexpr char kGlobal[] = "全局变量";
inline constexpr char kTakeIn[] = "传入";
inline constexpr char kPutOut[] = "传出";
inline constexpr char kCall[] = "函数";
inline constexpr char kJump[] = "跳转";
inline constexpr char kLabel[] = "标记";
inline constexpr char kOperate[] = "运算";
inline constexpr char kScriptBegin[] = "脚本开始";
inline constexpr char kScriptEnd[] = "脚本结束";
inline constexpr char kInterpreter[] = "解释器";
inline constexpr char kMatch[] = "匹配";
inline constexpr char kMatchEnd[] = "匹配完毕";
inline constexpr char kIf[] = "如果";
inline constexpr char kOrIf[] = "或者";
inline constexpr char kElse[] = "否则";
inline constexpr char kWhileStart[] = "%WhileStart%";
inline constexpr char kWhile[] = "当";
inline constexpr char kBreak[] = "跳出";
inline constexpr char kForStart[] = "%ForStart%";
inline constexpr char kForBegin[] = "%ForBeGin%";
inline constexpr char kForIf[] = "%ForIF%";
inline constexpr char kFor[] = "从";
inline constexpr char kReturn[] = "返回";
inline constexpr char kParallel[] = "并行";
inline constexpr char kDefaultType[] = "默认类型";
inline constexpr char kIntType[] = "整数";
inline constexpr char kDoubleType[] = "小数";
inline constexpr char kTextType[] = "字符";
inline constexpr char kHandleType[] = "句柄";
// Compiler temporaries are this prefix and one digit 0-4.
inline constexpr char kTempPrefix[] = "缓存";
// A "标记" statement as "匹配" searches for it: the keyword and exactly one space.
inline constexpr char kLabelSearch[] = "标记 ";

// Reader failures.
inline constexpr char kNameTooLong[] = "函数名超长:%s";
inline constexpr char kConditionTooLong[] = "条件超长:%s";
inline constexpr char kPrefixTooLong[] = "前缀超长:%s";
inline constexpr char kSuffixTooLong[] = "后缀超长:%s";

// Context and statement failures.
inline constexpr char kTooFewParams[] = "%s:GetParamValue错误,传入参数不足!";
inline constexpr char kTooDeep[] = "段落嵌套过多!";
inline constexpr char kEmptyScriptName[] = "脚本名为空!";
inline constexpr char kUnknownSymbol[] = "脚本调用了一个无法识别的符号:%s!";
inline constexpr char kDuplicateGlobal[] = "脚本%s全局变量%s重复定义!";
inline constexpr char kEmptyParamName[] = "传入：接受参数名不能为空!";
inline constexpr char kTooFewOperands[] = "运算传入参数不能小于2,%s";
inline constexpr char kUnknownOperator[] = "无法匹配的运算操作符%s!";
inline constexpr char kVersionTooHigh[] = "脚本版本号过高,请换用更高级的脚本解释器!";
inline constexpr char kStrayCloseBrace[] = "右括号匹配错误!少了一个左括号,大哥!";
inline constexpr char kIfUnterminated[] = "条件句括号匹配错误!%s";
inline constexpr char kElseWithoutIf[] = "Else语法错误，缺乏前置条件%s";
inline constexpr char kElseUnterminated[] = "条件句Else括号匹配错误!%s";
inline constexpr char kWhileUnterminated[] = "While条件句括号匹配错误!%s";
inline constexpr char kBreakFailed[] = "跳出失败!%s";
inline constexpr char kMatchEmpty[] = "匹配语句不能匹配空.";
inline constexpr char kMatchNoEnd[] = "匹配错误，没有正确的结束语.";
// Integer "/" and "%" by zero fail the context instead of trapping.
inline constexpr char kDivideByZero[] = "运算除数不能为零:%s";

// Compiler failures.
inline constexpr char kParenMismatch[] = "运算格式括号不匹配!";
// An expression that needs more operators, outputs or temporaries than the work areas hold.
inline constexpr char kExpressionTooComplex[] = "运算式过于复杂:%s";

// Host failures.
inline constexpr char kMissingScript[] = "<break;break;>   脚本运行错误,%s不存在!<break;break>";
inline constexpr char kUnsupportedFunction[] =
    "<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用了一个不支持的函数<rgb=0,255,0>%s";
inline constexpr char kCallTooFewArgs[] =
    "<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用函数<rgb=0,255,0>%s<rgb=255,255,255>参数不足!";
inline constexpr char kCallFailed[] =
    "<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用函数<rgb=0,255,0>%s<rgb=255,255,255>失败!";
inline constexpr char kCallBadArgs[] =
    "<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用函数<rgb=0,255,0>%s<rgb=255,255,255>失败,参数不合法!";
inline constexpr char kChainBroken[] = "<color=255>调用脚本<rgb=0,0,255;>%s<rgb=255,255,255>失败,串行调用被打断!";
// Nested runs past the host's depth limit, and a spent statement budget.
inline constexpr char kRunTooDeep[] = "<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用嵌套过深!";
inline constexpr char kBudgetSpent[] = "<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>运行语句超出限额!";

}  // namespace script_words
