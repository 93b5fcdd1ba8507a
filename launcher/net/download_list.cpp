#include "launcher/net/download_list.h"

#include <cstdio>
#include <cstring>

#include "launcher/net/ftp_download.h"
#include "launcher/net/http_download.h"
#include "launcher/net/net_settings.h"
#include "launcher/util/launcher_log.h"

hDlProgress g_DlProgress{};

void ResetDlProgress() { std::memset(&g_DlProgress, 0, sizeof g_DlProgress); }

void DlListBase::SetSaveFile(const char* name) {
  if (name == nullptr) name = "";
  if (std::strlen(name) > 254) {
    SocketLog("DlListBase::SetSaveFile() error!, size > 256 : %s", name);
    name = "DlListBase.tmp";
  }
  std::snprintf(m_szSaveFile, sizeof m_szSaveFile, "%s", name);
}

void DlList::Add(const char* url, const char* saveFile) {
  auto item = std::make_unique<DlListBase>();
  item->SetUrl(url);
  item->SetSaveFile(saveFile);
  m_Items.push_back(std::move(item));
}

DlListBase* DlList::GetItem(int i) const {
  if (i < 0 || i >= GetCount()) return nullptr;
  return m_Items[static_cast<size_t>(i)].get();
}

bool hSocketGetFile(hSocket& sk, const char* url, const char* localFile) {
  bool ok = false;
  if (IsHttpUrl(url)) {
    ok = hSocketGetHttpFile(sk, url, localFile);
  } else if (IsFtpUrl(url)) {
    ok = hSocketGetFtpFile(sk, url, localFile);
  }
  if (!ok) SocketLog("FTP , HTTP ??? : %s\r\n", SafeUrlText(url).c_str());
  return ok;
}

void Dl_List_process_Callback(int /*kind*/, int /*reserved*/, hBufStream* queue) {
  if (queue == nullptr) return;
  const int kind = queue->m_nProgressKind;
  if (kind < PROGRESS_FTP_PASSIVE_DATA || kind > PROGRESS_FTP_ACTIVE_DATA || queue->m_pProgress == nullptr) {
    SocketLog("Dl_List_process_Callback(...) error : reg_Struct(%d) found!\r\n", kind);
    return;
  }
  if (kind == PROGRESS_FTP_PASSIVE_DATA || kind == PROGRESS_FTP_ACTIVE_DATA) {
    const auto* record = static_cast<const hFtpDataProgress*>(queue->m_pProgress);
    g_DlProgress.nReceived = record->nReceived;
    g_DlProgress.nTotal = record->nTotal;
  } else if (kind == PROGRESS_HTTP) {
    const auto* record = static_cast<const hHttpProgress*>(queue->m_pProgress);
    g_DlProgress.nReceived = record->nReceived;
    g_DlProgress.nTotal = record->nTotal;
  }
  if (g_DlProgress.pfnProgress != nullptr) {
    g_DlProgress.pfnProgress(1, 0, &g_DlProgress);
    queue->m_bStop = g_DlProgress.bStop != 0;
  }
}

bool Downloads(DlList& list, hDlProgressFunction progressFunction, hDlProgressFunction fileDoneFunction) {
  ResetDlProgress();
  g_DlProgress.pfnProgress = progressFunction;
  g_DlProgress.nCount = list.GetCount();
  if (list.GetCount() == 0) return true;
  hSocket socket;
  socket.SetCallback(hSocket_CALLBACK_USER_CLOSE, 0, Dl_List_process_Callback);
  for (int j = 0; j < list.GetCount(); ++j) {
    DlListBase* item = list.GetItem(j);
    if (item == nullptr) {
      SocketLog("Downloads() error : index %d url found!\r\n", j);
      return false;
    }
    g_DlProgress.nIndex = j;
    std::snprintf(g_DlProgress.szFile, sizeof g_DlProgress.szFile, "%s", item->GetSaveFile());
    // The record is shown to the player: its address carries no password.
    std::snprintf(g_DlProgress.szUrl, sizeof g_DlProgress.szUrl, "%s", SafeUrlText(item->GetUrl()).c_str());
    bool done = false;
    for (int attempt = 1; attempt <= g_NetSettings.nListAttempts && !done; ++attempt) {
      if (hSocketGetFile(socket, item->GetUrl(), item->GetSaveFile())) {
        done = true;
        if (fileDoneFunction != nullptr) fileDoneFunction(2, 0, &g_DlProgress);
      } else if (socket.GetRecvQueue().m_bStop) {
        SocketLog("Downloads() user close!\r\n");
        return false;
      } else {
        SocketLog("Downloads() download retry! : index %d:%d %s\r\n", attempt, j, item->GetSaveFile());
      }
    }
    if (!done) {
      SocketLog("Downloads() download error! : index %d %s\r\n", j, SafeUrlText(item->GetUrl()).c_str());
      return false;
    }
  }
  return true;
}
