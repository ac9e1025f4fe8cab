// Names of the built-in functions and of the verbs, fields and options they read. The
// source is UTF-8; the build turns every literal into GBK.
#pragma once

namespace builtin_words {

// System group, always on.
inline constexpr char kWait[] = "等待";
// Alias of kWait; both names lead to the same built-in in the system table.
inline constexpr char kWaitAscii[] = "WAIT";
// This name, kColor and kRgb are three names for one built-in, which packs three channel arguments
// into a single color.
inline constexpr char kRedYellowGreen[] = "红黄绿";
inline constexpr char kColor[] = "颜色";
inline constexpr char kRgb[] = "RGB";
// kRunScript and kRunScriptAscii both start another script by name.
inline constexpr char kRunScript[] = "触发脚本";
inline constexpr char kRunScriptAscii[] = "RUNSCRIPT";
// The matching built-in replaces its arguments with the view width and then the height.
inline constexpr char kScreenSize[] = "获取当前屏幕大小";
// The matching built-in writes one line to the game log.
inline constexpr char kTimestamp[] = "时间戳";
inline constexpr char kPlaySound[] = "播放音效";

// Create group.
inline constexpr char kCreatePlane[] = "创建平面";
// Create-group names are matched only when the host offers a call to that group.
inline constexpr char kCreateImage[] = "创建图片";

// Resource group.
inline constexpr char kSetResourceDir[] = "设置资源目录";
// Resource-group names: the first sets a folder, the second loads images ahead of use.
inline constexpr char kPreload[] = "动态加载";

// Entity group.
inline constexpr char kOperateEntity[] = "操作实体";
inline constexpr char kReadEntity[] = "读取实体";
inline constexpr char kBindEntity[] = "绑定实体";
inline constexpr char kUnbind[] = "解除绑定";
inline constexpr char kPaste[] = "贴图";
inline constexpr char kOperateImage[] = "操作图片";
inline constexpr char kOperatePlane[] = "操作平面";

// Verbs and fields (several serve more than one function).
inline constexpr char kPosition[] = "坐标";
// The verb and field names are plain byte strings; a script's word matches one only when its bytes
// are equal, which after the build means equal GBK bytes.
inline constexpr char kOffset[] = "位移";
inline constexpr char kShow[] = "显示";
inline constexpr char kHide[] = "隐藏";
inline constexpr char kAlpha[] = "半透明";
inline constexpr char kLayer[] = "图层";
inline constexpr char kLayerBy[] = "图层升降";
inline constexpr char kAngle[] = "角度";
inline constexpr char kRotate[] = "旋转";
inline constexpr char kRotateAround[] = "绕点旋转";
inline constexpr char kSize[] = "宽高";
inline constexpr char kScale[] = "放缩";
inline constexpr char kDelete[] = "删除";
inline constexpr char kLeft[] = "左边";
inline constexpr char kRight[] = "右边";
inline constexpr char kTop[] = "上边";
inline constexpr char kBottom[] = "下边";
inline constexpr char kWidth[] = "宽度";
inline constexpr char kHeight[] = "高度";
inline constexpr char kParent[] = "老爸";
inline constexpr char kKind[] = "类型";
inline constexpr char kChild[] = "儿子";
inline constexpr char kLinkPosition[] = "位置";
inline constexpr char kRefresh[] = "刷新";
inline constexpr char kAll[] = "全部";
inline constexpr char kStandard[] = "标准";
inline constexpr char kRememberShow[] = "记忆显示";
inline constexpr char kNextFrame[] = "切帧";
inline constexpr char kJumpFrame[] = "跳帧";
inline constexpr char kLoad[] = "载入";
inline constexpr char kBackColor[] = "背景色";
inline constexpr char kPlay[] = "播放";
inline constexpr char kTime[] = "时间";
inline constexpr char kFrames[] = "帧数";
inline constexpr char kRounds[] = "轮数";
inline constexpr char kGroundColor[] = "底色";
inline constexpr char kBorderColor[] = "边界色";
inline constexpr char kText[] = "文字";

}  // namespace builtin_words
