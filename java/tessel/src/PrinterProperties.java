// The printer side of the font-download front end: the natives of libtessel
// and the message texts they show. The texts are the front end's own; these
// are the English ones of the command-line front end and the tests.
public class PrinterProperties {
    public static String s1 = "Contacting the printer...";
    public static String s2 = "Removing font from memory: ";
    public static String s3 = "Removing font from disk: ";
    public static String s4 = "Reading the printer's properties...";
    public static String s5 = "Resetting the printer...";
    public static String s6 = "Removing CID font: ";
    public static String s7 = "Removing CMap: ";
    public static String s8 = "Reading the printer's fonts...";
    public static String s9 = "Converting %s to Type 42";
    public static String s10 = " (item %d of %d)";
    public static String s11 = " and downloading it.";
    public static String s12 = "Converting %s to a CID-keyed font";
    public static String s13 = "Downloading the Type 1 font %s";
    public static String s14 = "Downloading the CID-keyed font %s";
    public static String s15 = "Downloading the CMap %s";
    public static String s16 = "The temporary file for the conversion cannot be created.";
    public static String s17 = "The font cannot be read (error %d).";
    public static String s18 = "The Type 42 conversion failed (error %d).";
    public static String s19 = "Using the CMap ";
    public static String s20 = "CMap error: %s in %s, line %d.";
    public static String s21 = "The CID conversion failed (error %d: %s).";
    public static String s22 = "no glyph table";
    public static String s23 = "the font has no usable cmap";
    public static String s24 = "no translation table for the CMap's code set";
    public static String s25 = "the CMap maps no code";
    public static String s26 = "too many CIDs";
    public static String s27 = "a font table is too big";
    public static String s28 = "unknown error";
    public static String s29 = "no error";
    public static String s30 = "The printer has no disk; the font was not sent.";
    public static String s31 = "The printer closed the connection without an answer.";

    public int numdisks = 0;

    static {
        System.loadLibrary("tessel");
    }

    public native String queryPrinterProps(String printer, StatusBarPanel status);
    public native String ResetPrinter(String printer, String password, StatusBarPanel status);
    public native String FormatDisk(String printer, String password);
    public native String PrintSample(String printer, String font, int hex, int width, int height);
    public native String PrintFontList(String printer);
    public native String RemoveFonts(String printer, String password, FontInfo[] fonts,
                                     ProgressMonitorDialog dialog);
    public native String RemoveCIDFiles(String printer, String password, String[] names,
                                        ProgressMonitorDialog dialog);
    public native String RemoveCMapFiles(String printer, String password, String[] names,
                                         ProgressMonitorDialog dialog);
    public native int GetFileType(String path);
    public native int DownloadProgress();
    public native String Download(String printer, String password, DownloadProperties[] items,
                                  String cmapPath, ProgressMonitorDialog dialog);
}
