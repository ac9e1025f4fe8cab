// The program's link to the game server: connects once (directly or through the lobby's
// proxy), sends the hello, switches the filter chain to AES-128 and carries every request.
// Request bodies are built by game_protocol.h; this class sends them and reads the replies.
#pragma once
#include <string>

#include "framework/game_protocol.h"
#include "net/win/krn_socket.h"
#include "net/win/proxy_socket.h"

// What the connection needs of the application.
class IConnectionOwner {
 public:
  virtual ~IConnectionOwner() = default;
  virtual RequestContext RequestSource() = 0;  // command line, lobby data, machine id, QuickCatch
  virtual int GetVersionMajor() const = 0;
  virtual int GetVersionMinor() const = 0;
  virtual int IsLookOn() const = 0;
  virtual void SetGameResumed(int resumed) = 0;
  virtual uint8_t* GetTableStateBuffer() = 0;  // kTableStateSize bytes, or null
};

struct ProxySettings {
  int need = 0, port = 1080, type = 3;
  std::string host, user, password;  // each at most 31 characters
};

class CGameConnection : public CKrnSocket {
 public:
  // The filter parameters apply until EnableEncryption; the key is the game-connection key.
  CGameConnection(IConnectionOwner* owner, const Key128& key, int cipherFlags = 0, int compressionFlags = 0);
  ~CGameConnection() override;

  void SetKey(const Key128& key) { key_ = key; }
  virtual int EnableEncryption();
  virtual int Disconnect();
  virtual int Connect(const char* name, const char* host, int port, int* proxyFailed);
  virtual std::string GetProxyHost() const { return proxy_.host; }
  virtual void SetOwnerThread(DWORD threadId) { ownerThread_ = threadId; }
  virtual int ReadProxySettings(const char* iniPath);
  // Sends `code` with the body; a synchronous request waits for its reply. On success the
  // reply's payload (heap, new[]) goes to *payload and belongs to the caller.
  virtual int SendRequest(std::string* text, int code, int* length, const void* body, int* result, uint8_t** payload,
                          int synchronous);
  virtual int GetReplyTimeout(int code) { return ReplyTimeoutSeconds(code); }
  virtual void GetResultText(std::string* text, int result);
  IConnectionOwner* GetApp() const { return owner_; }

  virtual int AskGameRunning();
  virtual int RequestTableState();
  virtual int CheckVersion(std::string* text, int* requiredMajor, int* requiredMinor);
  virtual int EnterGame(std::string* text);
  virtual int SendStart(std::string* text);
  virtual int LeaveTable(int userId, int chair);
  virtual int SendChat(const std::string& text);
  virtual int CallPlayer(int userId);
  virtual int SendCode201180(int value);
  virtual int FillEnterGameRecord(EnterGameRecord* record);
  virtual void StoreTableState(const uint8_t* payload, int length);

  const ProxySettings& Proxy() const { return proxy_; }
  int ServerPort() const { return serverPort_; }
  const std::string& ServerHost() const { return serverHost_; }

 private:
  // Sends without waiting for a reply; on failure the reason goes to *failure when given.
  int SendAsync(int code, const void* body, size_t length, std::string* failure = nullptr);
  int SendIdentityRequest(int code, int* result, uint8_t** payload, int* length);

  IConnectionOwner* owner_;
  Key128 key_;
  CProxyConnector connector_;
  ProxySettings proxy_;
  DWORD ownerThread_ = 0;
  int serverPort_ = 0;
  std::string connectName_, serverHost_;
};
