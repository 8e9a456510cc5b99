#pragma once
// The application object: owns the Qt application, the document, the main frame, the shared fonts and
// the settings it starts with; starts the program in the documented order and handles the application's
// commands (version information, help and web pages, the recent-file list, exit).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"

#include "view/AppSettings.h"

class AttributeFormFactory;
class LegendWindowFactory;
class QApplication;
class QTranslator;
class AttributeDialogs;
class DataImporter;
class DecorationListFactory;
class DecorationCreator;
class CMainFrame;
class CPuxDoc;
class FrameDocOps;
class FrameHooks;
class GuiCoordUi;
class GuiTileUi;
class GuiBackgroundUi;
class GuiFilesUi;
class GuiImportsUi;
class GuiLayerUi;
class FillPatternTiles;
class MarkLib;
class MapViewWindow;
class NumericInputDialogSet;
class GeometryDialogSet;
class HelmertLayerChoice;
class SharedFonts;

// The window title every frame title ends with, and the caption of every message box.
inline constexpr const char* kAppTitle = "VeldeNoka v5.4.0";
inline constexpr const char* kProductName = "VeldeNoka";
inline constexpr const char* kAppId = "ORV.VeldeNoka.Version5";

class CPuxApp {
 public:
  // Makes the Qt application (unless one exists), installs Qt's Japanese translations, registers the
  // clipboard formats and makes the shared fonts. Map drawing is suspended until start-up allows it.
  CPuxApp(int& argc, char** argv);
  ~CPuxApp();
  CPuxApp(const CPuxApp&) = delete;
  CPuxApp& operator=(const CPuxApp&) = delete;

  // What makes the map view and the document operations; the defaults are the application's own. Set
  // before InitInstance.
  using ViewFactory = std::function<std::unique_ptr<MapViewWindow>(CPuxDoc&, CMainFrame&, FrameDocOps&)>;
  using DocOpsFactory = std::function<std::unique_ptr<FrameDocOps>(CPuxDoc&)>;
  void SetViewFactory(ViewFactory factory) { m_viewFactory = std::move(factory); }
  void SetDocOpsFactory(DocOpsFactory factory) { m_docOpsFactory = std::move(factory); }

  // Starts the program: command line, recent files, document, frame and view, the window shown, the
  // settings, file associations, display mode, the full extent, dropped files, and the command-line files
  // posted to the view. False ends the program.
  bool InitInstance();
  // Runs the event loop; the exit code.
  int Run();
  // Releases what InitInstance made and writes the recent files and the profile; the exit code.
  int ExitInstance();

  CMainFrame* MainFrame() const { return m_mainFrame.get(); }
  CPuxDoc* Document() const { return m_doc.get(); }
  MapViewWindow* View() const { return m_view; }
  FrameDocOps* DocOps() const { return m_docOps.get(); }
  const SharedFonts& Fonts() const { return *m_fonts; }
  // The point-symbol library, built at start-up; null before.
  MarkLib* Marks() const { return m_markLib.get(); }
  const CommandLineInfo& CommandLine() const { return m_commandLine; }
  // True once the files named on the command line have been opened (at once when it named none).
  bool AreCommandLineFilesOpen() const { return m_bCommandLineFilesOpen; }

  // Flags of the run.
  bool IsMapDrawingSuspended() const { return m_bDrawSuspended; }
  bool IsPrinting() const { return m_bPrinting; }
  void SetPrinting(bool on) { m_bPrinting = on; }
  bool IsWebMercator() const { return m_bWebMercator; }

  // Associates the file types with the program or removes the association, by regRelation; silently
  // only when the files on disk differ from the setting, with a report always.
  bool ApplyFileAssociations(bool report);

  // The folder of the program's data files (datum grids and tables), CP932 with a trailing "/".
  static std::string DataFolder();
  // The manual "veldedoc/index.html" beside the program (CP932).
  static std::string HelpFilePath();

  // Every message box passes through here so that it carries the product name as caption.
  static int DoMessageBox(const char* text, unsigned type, unsigned helpId);

  // The settings block every part of the program reads (installed for them through GetAppSettings).
  AppSettings& Settings() { return m_settings; }
  // Writes the settings block to the profile when it was read from there.
  void SaveSettings();
  // The printer's paper as Windows codes (DMPAPER_*, DMORIENT_*); a field of 0 keeps its value.
  static void GetPaperSettings(int& paperSize, int& orientation);
  static void SetPaperSettings(int paperSize, int orientation);
  // Takes a work file's environment line (the value after "=") when getSysEnvMode allows it and hands the
  // values on; true when it was taken.
  bool ReadEnvLine(const char* value);
  // The measuring settings dialog on the block; after OK, which stored measures the change affects (see
  // CCalcModeDlg::ChangedMeasures) and true. Cancel changes nothing and returns false.
  bool EditMeasureSettings(bool& lengthsChanged, bool& areasChanged);
  // The environment settings dialog on the block; after OK the block goes to the profile and what changed
  // takes effect (ApplyEnvironmentChanges) and true. Cancel changes nothing and returns false.
  bool EditEnvironmentSettings();

 private:
  // Reads the settings block from the profile and hands its values to the records the document and the
  // measuring code read.
  void LoadSettings();
  // Hands the block's values to the records the document and the measuring code read.
  void ApplySettings();
  // After the environment settings changed from `before`: the selector's width, the title, the display
  // mode's notice, the file associations, the view's scale and the edit marks.
  void ApplyEnvironmentChanges(const AppSettings& before);
  void RegisterCommands();
  // The map view with its links to the frame, the document operations and the application.
  std::unique_ptr<MapViewWindow> MakeMapView();
  void OpenRecentFile(int index);

  std::unique_ptr<QApplication> m_qapp;
  // Qt's own texts (standard buttons, file dialogs) in Japanese; null when the translations are missing.
  std::unique_ptr<QTranslator> m_qtTranslator;
  std::unique_ptr<SharedFonts> m_fonts;
  // The document's numeric-input dialogs; outlives the document that points at it.
  std::unique_ptr<NumericInputDialogSet> m_numericDialogs;
  std::unique_ptr<GeometryDialogSet> m_geometryDialogs;
  std::unique_ptr<HelmertLayerChoice> m_alignChoice;
  // The document's attribute and search dialogs; outlives the document that points at it.
  std::unique_ptr<AttributeDialogs> m_attrDialogs;
  std::unique_ptr<DataImporter> m_dataImporter;
  std::unique_ptr<AttributeFormFactory> m_attributeForms;  // installed for the user layers
  std::unique_ptr<LegendWindowFactory> m_legendWindows;    // installed for the layer drawers
  std::unique_ptr<DecorationListFactory> m_decorationLists;  // installed for the document
  std::unique_ptr<DecorationCreator> m_decorationCreator;    // installed for the document
  std::unique_ptr<GuiLayerUi> m_layerUi;                    // installed for the layer kinds
  std::unique_ptr<GuiCoordUi> m_coordUi;                    // installed for the document's prompts
  std::unique_ptr<GuiTileUi> m_tileUi;                      // installed for the tile-map menus
  std::unique_ptr<GuiBackgroundUi> m_backgroundUi;          // installed for the background map menu
  std::unique_ptr<GuiFilesUi> m_filesUi;                    // installed for the layer commands
  std::unique_ptr<GuiImportsUi> m_importsUi;                // installed for the import and export commands
  std::unique_ptr<CPuxDoc> m_doc;
  std::unique_ptr<FrameDocOps> m_docOps;
  std::unique_ptr<CMainFrame> m_mainFrame;
  std::unique_ptr<FrameHooks> m_hooks;
  AppSettings m_settings;
  std::unique_ptr<FillPatternTiles> m_fillTiles;
  std::unique_ptr<MarkLib> m_markLib;
  MapViewWindow* m_view = nullptr;  // owned by the main frame (its client widget)
  ViewFactory m_viewFactory;
  DocOpsFactory m_docOpsFactory;
  std::vector<std::string> m_arguments;  // after the program name, UTF-8
  CommandLineInfo m_commandLine;
  bool m_bCommandLineFilesOpen = false;
  bool m_bDrawSuspended = true;
  bool m_bPrinting = false;
  bool m_bWebMercator = true;
};

// The one application object, or null before it is made.
CPuxApp* AfxGetApp();
