#include "app/PuxApp.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <clocale>

#include "app/CalcModeDlg.h"
#include "app/CommandLine.h"
#include "app/FileAssociations.h"
#include "app/FrameDocOps.h"
#include "app/FrameHooks.h"
#include "app/MainFrame.h"
#include "app/PuxStatusBar.h"
#include "app/SharedFonts.h"
#include "app/SplashWnd.h"
#include "app/SysEnvDlg.h"
#include "app/ToolbarPictures.h"
#include "attributes/AppAttributeDialogs.h"
#include "document/imports/PhotoDataImporter.h"
#include "attributes/rank/LegendFont.h"
#include "attributes/rank/RankLegendWindows.h"
#include "attributes/forms/AttributeFormFactory.h"
#include "controls/PuxFileNameDlg.h"
#include "controls/lists/CheckListBox.h"
#include "app/AttributeListWindows.h"
#include "document/MapViewWindow.h"
#include "gui/decorations/DecorationBehaviour.h"
#include "gui/decorations/DecorationWindowCreator.h"
#include "gui/windows/LeadProfDlg.h"
#include "mapview/overlays/OutlineTables.h"
#include "links/WebDownLoadDlg.h"
#include "document/PuxDoc.h"
#include "tiles/GsimapManager.h"
#include "tiles/RasManager.h"
#include "tiles/TileHosts.h"
#include "tools/ToolTable.h"
#include "geodesy/GSConv.h"
#include "elevation/GsiDem.h"
#include "gui/elevation/DemLegendDlg.h"
#include "gui/elevation/DispDemDlg.h"
#include "gui/geodesy/GuiCoordUi.h"
#include "gui/tiles/GuiTileUi.h"
#include "gui/background/GuiBackgroundUi.h"
#include "gui/files/GuiFilesUi.h"
#include "gui/imports/GuiImportsUi.h"
#include "gui/layer/GuiLayerUi.h"
#include "mapview/LayerDispDlg.h"
#include "mapview/PuxView.h"
#include "mapview/decorations/DecorationListWindows.h"
#include "mapview/layers/LayerWindowCommands.h"
#include "mapview/print/AppPrinter.h"
#include "geodesy/MeasureSettings.h"
#include "layer/PuxData.h"
#include "platform/windows/CommandRouter.h"
#include "platform/windows/FileDialog.h"
#include "platform/files/FileSys.h"
#include "platform/windows/KeyState.h"
#include "platform/windows/MessageBox.h"
#include "platform/files/Profile.h"
#include "platform/Sjis.h"
#include "util/Messages.h"
#include "platform/files/RecentFileList.h"
#include "util/windows/PathPromptDialogs.h"
#include "util/windows/ProgressDlg.h"
#include "util/ClipboardFormats.h"
#include "util/PathUtil.h"
#include "util/net/HttpClient.h"
#include "tools/numeric/NumericInputDialogSet.h"
#include "tools/overlay/GeometryDialogSet.h"
#include "tools/image/HelmertDlg.h"
#include "view/FillTiles.h"
#include "view/marks/MarkLib.h"

namespace {

CPuxApp* g_app = nullptr;

}  // namespace

CPuxApp* AfxGetApp() { return g_app; }

CPuxApp::CPuxApp(int& argc, char** argv) {
  // Tests make the Qt application themselves.
  if (!QCoreApplication::instance()) m_qapp = std::make_unique<QApplication>(argc, argv);
  // Qt has taken its own options out of the vector by now.
  for (int i = 1; i < argc && argv[i]; ++i) m_arguments.emplace_back(argv[i]);
  // Qt adopts the user's locale; numbers in files and texts always use "." as the decimal point.
  std::setlocale(LC_NUMERIC, "C");
  QCoreApplication::setOrganizationName("ORV");
  QCoreApplication::setApplicationName("VeldeNokaPlus");
  // No display name: Qt would add it to every window title, the frame's own "VeldeNoka v5.4.0" included.
  QGuiApplication::setDesktopFileName("veldenoka");
  QApplication::setWindowIcon(AppIcon());
  // The program is Japanese whatever the user's locale: so are Qt's own buttons and dialogs.
  m_qtTranslator = std::make_unique<QTranslator>();
  if (m_qtTranslator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qt"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(m_qtTranslator.get());
  } else {
    DebugPrint("Qt's Japanese translations were not found (package qt6-translations-l10n).\n");
    m_qtTranslator.reset();
  }
  // The private clipboard formats, in their fixed order, before anything copies.
  GetClipFormat(CLIP_GEN_ARC);
  m_fonts = std::make_unique<SharedFonts>();
  vn::InstallWindowMessageBoxes();
  vn::InstallWindowFileDialogs();
  vn::InstallWindowPopupMenus();
  vn::InstallPathPromptDialogs();
  InstallFileNamePromptDialog();
  vn::InstallWaitWindows();
  vn::SetAppMessageBoxHandler(&CPuxApp::DoMessageBox);
  vn::InstallKeyStateTracker();
  InstallAppSettings(&m_settings);
  // Tiles are fetched while the map paints; their warnings open once the paint has ended.
  SetTileMessagePoster([](const std::string& text) {
    QTimer::singleShot(0, QCoreApplication::instance(), [text] { ShowWarning("%s", text.c_str()); });
  });
  SetTileHosts(LoadTileHostsFromProfile());
  // Downloads read the proxy settings as they are at each download.
  SetHttpProxyProvider([this] {
    return HttpProxySettings{m_settings.proxyServer == 1, m_settings.proxyAdrsHttp, m_settings.proxyPortHttp,
                             m_settings.proxyAdrsHttps, m_settings.proxyPortHttps};
  });
  g_app = this;
}

CPuxApp::~CPuxApp() {
  ExitInstance();
  vn::SetAppMessageBoxHandler(nullptr);
  InstallFillPatternTiles(nullptr);
  InstallMarkLib(nullptr);
  SetHttpProxyProvider(nullptr);
  InstallAppSettings(nullptr);
  SetTileMessagePoster(nullptr);
  g_app = nullptr;
  m_fonts.reset();
  m_qtTranslator.reset();
  m_qapp.reset();
}

int CPuxApp::DoMessageBox(const char* text, unsigned type, unsigned helpId) {
  (void)helpId;
  return vn::ShowMessageBox(text, type, kProductName);
}

std::string CPuxApp::DataFolder() {
  // Installed beside the program; a build tree uses the source tree's data folder.
  std::string folder = GetExeFolder() + "data/";
  if (vn::IsDirectory(folder.c_str())) return folder;
  return vn::FromNativePath(VN_SOURCE_DATA_DIR "/");
}

std::string CPuxApp::HelpFilePath() { return GetExeFolder() + "veldedoc/index.html"; }

void CPuxApp::LoadSettings() {
  m_settings.LoadFromProfile();
  SetPaperSettings(vn::GetProfileInt("Config", "dmPaperSize", 0), vn::GetProfileInt("Config", "dmOrientation", 0));
  ApplySettings();
}

bool CPuxApp::ReadEnvLine(const char* value) {
  bool barChanged = false;
  if (!m_settings.ReadEnvLine(value, &barChanged)) return false;
  ApplySettings();
  if (barChanged && m_mainFrame) m_mainFrame->SetLayerComboWidth(m_settings.layerBarWidth);
  return true;
}

bool CPuxApp::EditMeasureSettings(bool& lengthsChanged, bool& areasChanged) {
  lengthsChanged = areasChanged = false;
  const AppSettings before = m_settings;
  CCalcModeDlg dlg(m_settings, m_mainFrame.get());
  if (dlg.DoModal() != vn::IDOK) return false;
  CCalcModeDlg::ChangedMeasures(before, m_settings, lengthsChanged, areasChanged);
  ApplySettings();
  return true;
}

bool CPuxApp::EditEnvironmentSettings() {
  const AppSettings before = m_settings;
  CSysEnvDlg dlg(m_settings, m_mainFrame.get());
  if (dlg.DoModal() != vn::IDOK) return false;
  ApplySettings();
  SaveSettings();
  vn::FlushProfile();
  ApplyEnvironmentChanges(before);
  return true;
}

void CPuxApp::ApplyEnvironmentChanges(const AppSettings& before) {
  const AppSettings& s = m_settings;
  if (s.layerBarWidth != before.layerBarWidth && m_mainFrame) {
    m_mainFrame->SetLayerComboWidth(s.layerBarWidth);
    m_mainFrame->FillLayerCombo(m_doc.get());
  }
  if (s.titleFullpath != before.titleFullpath && m_doc) m_doc->UpdateFrameTitle();
  if (s.projMerca != before.projMerca) {
    vn::AfxMessageBox("地図表示の設定は、次回VeldeNokaの起動時に反映されます。"_sj, vn::MB_ICONINFORMATION);
  }
  if (s.regRelation != before.regRelation) ApplyFileAssociations(true);
  // A finer view than the new limit moves out to it; a coarser one stays where it is.
  if (s.maxDenomi > before.maxDenomi && m_view && m_view->GetScaleDenominator() < s.maxDenomi) {
    m_view->SetScaleDenominator(s.maxDenomi);
    return;
  }
  const bool marksChanged = s.bendColor != before.bendColor || s.bendStyle != before.bendStyle ||
                            s.tnodeColor != before.tnodeColor || s.tnodeStyle != before.tnodeStyle;
  if (marksChanged && m_doc) m_doc->RepaintAll();
}

void CPuxApp::ApplySettings() {
  const AppSettings& s = m_settings;
  MeasureSettings m = GetMeasureSettings();
  m.calcDistMethod = s.calcDistMethod;
  m.calcAreaMethod = s.calcAreaMethod;
  m.zahyokei = s.zahyokei;
  SetMeasureSettings(m);
  PuxData::SetCtrlRectSelect(s.ctrlRectSelect != 0);
  if (m_doc) {
    DocSettings& d = m_doc->Settings();
    d.titleFullpath = s.titleFullpath;
    d.askSaveLayer = s.askSaveLayer;
    d.deselectAllData = s.deselectAllData;
  }
}

void CPuxApp::GetPaperSettings(int& paperSize, int& orientation) {
  const PaperCodes codes = AppPrinter::Get().GetPaperSettings();
  paperSize = codes.paperSize;
  orientation = codes.orientation;
}

void CPuxApp::SetPaperSettings(int paperSize, int orientation) { AppPrinter::Get().SetPaperSettings(paperSize, orientation); }

void CPuxApp::SaveSettings() {
  if (AppPrinter::Get().IsUsed()) {
    int paper = 0, orientation = 0;
    GetPaperSettings(paper, orientation);
    vn::WriteProfileInt("Config", "dmPaperSize", paper);
    vn::WriteProfileInt("Config", "dmOrientation", orientation);
  }
  if (m_settings.loaded && !m_settings.SaveToProfile()) {
    DebugPrint("The settings block could not be written to the profile.\n");
  }
}

bool CPuxApp::ApplyFileAssociations(bool report) {
  const std::string program = QCoreApplication::applicationFilePath().toStdString();
  return ::ApplyFileAssociations(m_settings.regRelation, report, program);
}

bool CPuxApp::InitInstance() {
  // The command line decides only whether the splash window shows; its files are opened last.
  m_commandLine = ParseCommandLine(m_arguments);
  CSplashWnd::EnableSplashScreen(m_commandLine.showSplash);

  vn::RecentFiles().Load();

  // The document, the frame with its bars and splash, the view and its first update.
  GSConv::LoadGridsFromFolder(DataFolder().c_str());
  // The outline map and mesh tables the view's drawers are built from.
  LoadMapReferenceData(DataFolder().c_str());
  m_doc = std::make_unique<CPuxDoc>();
  if (!m_doc->OnNewDocument()) return false;
  m_docOps = m_docOpsFactory ? m_docOpsFactory(*m_doc) : std::make_unique<DocFrameOps>(*m_doc);
  m_mainFrame = std::make_unique<CMainFrame>();
  m_mainFrame->SetDocument(m_doc.get(), m_docOps.get());
  // The zone, property and scale questions of the layer kinds.
  m_layerUi = std::make_unique<GuiLayerUi>(m_mainFrame.get());
  LayerUi::Install(m_layerUi.get());
  // The coordinate questions of the document's openers and imports.
  m_coordUi = std::make_unique<GuiCoordUi>();
  CoordUi::Install(m_coordUi.get());
  // The tile-map menus and the dialogs of the tile sources.
  m_tileUi = std::make_unique<GuiTileUi>();
  TileUi::Install(m_tileUi.get());
  m_backgroundUi = std::make_unique<GuiBackgroundUi>();
  BackgroundUi::Install(m_backgroundUi.get());
  m_filesUi = std::make_unique<GuiFilesUi>();
  FilesUi::Install(m_filesUi.get());
  m_importsUi = std::make_unique<GuiImportsUi>();
  ImportsUi::Install(m_importsUi.get());
  m_hooks = std::make_unique<FrameHooks>(m_mainFrame.get(), m_doc.get());
  std::unique_ptr<MapViewWindow> view =
      m_viewFactory ? m_viewFactory(*m_doc, *m_mainFrame, *m_docOps) : MakeMapView();
  if (!view || !view->Widget()) return false;
  m_mainFrame->SetView(view.get());
  m_view = view.release();  // the frame owns its client widget
  // The map view answers the document itself, passing the frame's part on; a view that does not leaves
  // all of it to the frame's hooks.
  auto* viewHooks = dynamic_cast<DocViewHooks*>(m_view);
  m_doc->SetViewHooks(viewHooks ? viewHooks : m_hooks.get());
  // The navigation-application link starts with the program when its settings file exists.
  if (auto* linkView = dynamic_cast<CPuxView*>(m_view)) {
    linkView->SetAppLinkPoll([doc = m_doc.get()] { doc->PollPescoriaRequest(); });
    m_doc->StartPescoriaLink();
  }
  m_numericDialogs = std::make_unique<NumericInputDialogSet>(m_view->Widget());
  m_doc->SetNumericInputDialogs(m_numericDialogs.get());
  m_geometryDialogs = std::make_unique<GeometryDialogSet>(*m_doc, m_mainFrame.get());
  m_doc->SetGeometryDialogs(m_geometryDialogs.get());
  m_alignChoice = std::make_unique<HelmertLayerChoice>(*m_doc, m_view->Widget());
  m_doc->SetAlignLayerChoice(m_alignChoice.get());
  // Adding a feature and the attribute tool open the attribute forms.
  m_attributeForms = std::make_unique<AttributeFormFactory>();
  SetGenFormFactory(m_attributeForms.get());
  // Installed before the commands are registered: a command without its dialog is never enabled.
  m_attrDialogs = std::make_unique<AppAttributeDialogs>(
      *m_doc, m_mainFrame.get(), [view = dynamic_cast<CPuxView*>(m_view)](const QKeyEvent& key) {
        return ForwardToolModifierKeys(view, key);
      });
  m_doc->SetAttributeDialogs(m_attrDialogs.get());
  m_dataImporter = std::make_unique<PhotoDataImporter>(*m_doc);
  m_doc->SetDataImporter(m_dataImporter.get());
  m_legendWindows = std::make_unique<RankLegendWindowFactory>(
      m_doc.get(), m_mainFrame.get(),
      [dialogs = m_attrDialogs.get()](PuxData& layer, bool unique) { dialogs->OpenRankDialog(layer, unique); },
      [view = dynamic_cast<CPuxView*>(m_view)](const QKeyEvent& key) { return ForwardToolModifierKeys(view, key); });
  InstallLegendWindowFactory(m_legendWindows.get());
  // The elevation tint dialogs, their legend fonts and the elevation legends.
  CPuxDoc::SetElevationDialogRunner([frame = m_mainFrame.get()](CPuxDoc& doc, int kind, int mode, QWidget* parent) {
    return RunElevationDisplayDialog(doc, kind, mode, parent ? parent : frame);
  });
  SetDemLegendFontRunner([](FontRecord& title, FontRecord& values, QWidget* parent) {
    CLegendFont dlg(title, values, parent);
    if (dlg.DoModal() != vn::IDOK) return false;
    title = dlg.GetTitleFont();
    values = dlg.GetItemFont();
    return true;
  });
  InstallDemLegendFactory(m_doc.get());
  InstallProfileCalloutRestorer(&RestoreProfileCallout);
  m_decorationLists = std::make_unique<DecorationListWindows>(*m_doc, m_mainFrame.get());
  m_doc->SetDecorationListFactory(m_decorationLists.get());
  m_doc->SetWebDownloadMaker([this](CPuxDoc& doc) -> std::unique_ptr<ToolWindow> {
    return std::make_unique<CWebDownLoadDlg>(doc, m_mainFrame.get());
  });
  m_decorationCreator = std::make_unique<DecorationWindowCreator>(*m_doc, m_mainFrame.get());
  m_doc->SetDecorationCreator(m_decorationCreator.get());
  SetDecorationFontChooser(ChooseLogFont);
  m_doc->RegisterFrameCommands(vn::Commands());
  if (auto* mapView = dynamic_cast<CPuxView*>(m_view)) mapView->RegisterGpsCommands(vn::Commands());
  RegisterCommands();
  if (auto* mapView = dynamic_cast<CPuxView*>(m_view)) {
    mapView->RegisterToolCommands(vn::Commands());
    mapView->RegisterDisplayCommands(vn::Commands());
    mapView->RegisterOutputCommands(vn::Commands());
    mapView->RegisterPrintCommands(vn::Commands());
    mapView->RegisterPrintAreaCommands(vn::Commands());
    RegisterLayerWindowCommands(*mapView, vn::Commands());
    new AttributeListWindows(*mapView, vn::Commands(), m_mainFrame.get());
    RegisterLayerDispCommand(mapView, vn::Commands());
  }
  m_view->OnInitialUpdate();
  m_doc->UpdateFrameTitle();

  m_mainFrame->show();

  m_fillTiles = std::make_unique<FillPatternTiles>();
  InstallFillPatternTiles(m_fillTiles.get());
  LoadSettings();
  m_mainFrame->SetLayerComboWidth(m_settings.layerBarWidth);

  m_markLib = std::make_unique<MarkLib>();
  InstallMarkLib(m_markLib.get());
  // Layer lists show the edit layer in bold, whichever it is when they paint.
  CheckListBox::SetEditLayerSource([doc = m_doc.get()] { return static_cast<const void*>(doc->GetEditLayer()); });
  ApplyFileAssociations(false);
  // The display mode is fixed here for the whole run.
  m_bWebMercator = m_settings.projMerca == 1;
  MeasureSettings m = GetMeasureSettings();
  m.mercatorMode = m_bWebMercator;
  SetMeasureSettings(m);
  m_doc->Settings().mercator = m_bWebMercator;
  if (m_bWebMercator) {
    m_view->SetWebMercatorDisplay();
    m_doc->EnableMercatorMode();
  }
  m_bDrawSuspended = false;
  m_view->RefitView(true);
  m_mainFrame->EnableDropFiles();
  if (!m_commandLine.files.empty()) {
    // Once the event loop runs; the view opens them, and the bars follow what they show at once, with no
    // input to start the idle pass.
    MapViewWindow* target = m_view;
    CMainFrame* frame = m_mainFrame.get();
    std::vector<std::string> files = m_commandLine.files;
    QMetaObject::invokeMethod(
        frame,
        [this, target, frame, files] {
          target->OpenCommandLineFiles(files);
          m_bCommandLineFilesOpen = true;
          frame->ScheduleIdleUpdate();
        },
        Qt::QueuedConnection);
  } else {
    m_bCommandLineFilesOpen = true;
  }
  m_mainFrame->ScheduleIdleUpdate();
  return true;
}

std::unique_ptr<MapViewWindow> CPuxApp::MakeMapView() {
  PuxViewLinks links;
  links.mainFrame = m_mainFrame.get();
  links.frameHooks = m_hooks.get();
  FrameDocOps* ops = m_docOps.get();
  links.openWorkFile = [ops](const std::string& path) { ops->OpenWorkFile(path); };
  links.openUserLayerFiles = [ops](const std::vector<std::string>& paths) { ops->OpenUserLayerFiles(paths); };
  links.isDrawingSuspended = [this] { return m_bDrawSuspended; };
  links.toolFactory = MakeMapTool;
  CMainFrame* frame = m_mainFrame.get();
  links.showPrompt = [frame](const std::string& text) { frame->SetPaneText(0, text); };
  links.statusPane = [frame](int index) -> QLabel* {
    return frame->StatusBar() ? frame->StatusBar()->Pane(index) : nullptr;
  };
  links.isCursorOverScalePane = [frame] { return frame->StatusBar() && frame->StatusBar()->IsCursorOverScalePane(); };
  return std::make_unique<CPuxView>(*m_doc, m_mainFrame.get(), std::move(links));
}

int CPuxApp::Run() {
  // The program ends with its frame: windows of its own without a parent would keep it running.
  QMetaObject::Connection ending;
  if (m_mainFrame) ending = QObject::connect(m_mainFrame.get(), &CMainFrame::Closed, [] { QCoreApplication::exit(0); });
  const int code = QApplication::exec();
  QObject::disconnect(ending);
  return code;
}

int CPuxApp::ExitInstance() {
  if (!m_mainFrame && !m_doc) return 0;
  vn::CommandRouter& router = vn::Commands();
  router.RemoveTarget(vn::CmdTarget::App);
  router.RemoveTarget(vn::CmdTarget::Document);
  router.RemoveTarget(vn::CmdTarget::View);
  // The document goes first (it writes its folders and fonts to the profile), asking nothing of the frame
  // and view while it is destroyed; the windows it owns go before the frame they may sit in.
  if (m_doc) m_doc->SetViewHooks(nullptr);
  CheckListBox::SetEditLayerSource(nullptr);
  m_doc.reset();
  if (LayerUi::Get() == m_layerUi.get()) LayerUi::Install(nullptr);
  m_layerUi.reset();
  if (&CoordUi::Get() == m_coordUi.get()) CoordUi::Install(nullptr);
  m_coordUi.reset();
  if (&TileUi::Get() == m_tileUi.get()) TileUi::Install(nullptr);
  m_tileUi.reset();
  if (&BackgroundUi::Get() == m_backgroundUi.get()) BackgroundUi::Install(nullptr);
  m_backgroundUi.reset();
  if (&FilesUi::Get() == m_filesUi.get()) FilesUi::Install(nullptr);
  m_filesUi.reset();
  if (&ImportsUi::Get() == m_importsUi.get()) ImportsUi::Install(nullptr);
  m_importsUi.reset();
  InstallLegendWindowFactory(nullptr);
  InstallProfileCalloutRestorer(nullptr);
  CPuxDoc::SetElevationDialogRunner(nullptr);
  SetDemLegendFontRunner(nullptr);
  GsiDem::SetLegendFactory(nullptr);
  GsimapManager::SetTintLegendFactory(nullptr);
  SetDecorationFontChooser(nullptr);
  m_legendWindows.reset();
  m_decorationLists.reset();
  m_decorationCreator.reset();
  m_attrDialogs.reset();
  if (m_attributeForms && GetGenFormFactory() == m_attributeForms.get()) SetGenFormFactory(nullptr);
  m_attributeForms.reset();
  m_hooks.reset();
  m_mainFrame.reset();
  m_view = nullptr;
  m_docOps.reset();
  InstallMarkLib(nullptr);
  m_markLib.reset();
  vn::RecentFiles().Save();
  SaveSettings();
  vn::FlushProfile();
  vn::RemovePrivateTempFolder();
  return 0;
}
