// FontDownload: downloads the fonts and CMaps named on its command line to
// a PostScript printer, printing the messages of the download as they come.
//
//   java FontDownload [options] PRINTER FILE...
//     --password TEXT   the printer's startjob password (PostScript syntax; default 0)
//     --disk            to the printer's disk instead of its memory
//     --cid CMAP        TrueType fonts become CID-keyed fonts with this CMap
//     --encoding N      encoding id for Type 42 fonts (default 1, Unicode)
//     --psname NAME     PostScript name of a converted font
//     --cmap-path DIRS  CMap directories (colon-separated) for CID-keyed fonts
//     --tables DIRS     translation-table directories (default: the system's)
//     --sample FONT     print a sample page of FONT afterwards
public class FontDownload {
    public static void main(String[] args) {
        String password = "0", cid = null, psname = "", cmapPath = "", tables = null, sample = null;
        int destination = DownloadProperties.MEMORY, encoding = 1;
        int i = 0;
        for (; i < args.length && args[i].startsWith("--"); i++) {
            String option = args[i];
            if (option.equals("--disk")) { destination = DownloadProperties.DISK; continue; }
            if (i + 1 >= args.length) usage();
            String value = args[++i];
            switch (option) {
                case "--password": password = value; break;
                case "--cid": cid = value; break;
                case "--encoding": encoding = Integer.parseInt(value); break;
                case "--psname": psname = value; break;
                case "--cmap-path": cmapPath = value; break;
                case "--tables": tables = value; break;
                case "--sample": sample = value; break;
                default: usage();
            }
        }
        if (args.length - i < 2) usage();
        String printer = args[i++];

        XlatManager xlat = new XlatManager();
        xlat.setpath(tables != null ? tables : xlat.GetPlatformDefaultPath());

        PrinterProperties props = new PrinterProperties();
        if (destination == DownloadProperties.DISK) props.numdisks = 1;
        DownloadProperties[] items = new DownloadProperties[args.length - i];
        for (int k = 0; i < args.length; i++, k++) {
            int type = props.GetFileType(args[i]);
            if (type < 0) {
                // Only what the library can classify can be downloaded.
                System.err.println("FontDownload: " + args[i]
                        + ": not a TrueType, Type 1, Type 42 or CID-keyed font, nor a CMap");
                System.exit(2);
            }
            DownloadProperties item = new DownloadProperties(args[i], type);
            item.destination = destination;
            item.encodingID = encoding;
            item.psname = psname;
            if (cid != null) {
                item.conversion = 2;
                item.cmapfile = cid;
            }
            item.includeCMap = cmapPath.isEmpty() ? 0 : 1;
            items[k] = item;
        }
        ProgressMonitorDialog dialog = new ProgressMonitorDialog();
        dialog.echo = true;
        String result = props.Download(printer, password, items, cmapPath, dialog);
        System.out.println("Download: " + result);
        if (sample != null && result.equals("+")) {
            System.out.println("Sample page: " + props.PrintSample(printer, sample, 1, 612, 792));
        }
        System.exit(result.startsWith("+") ? 0 : 1);
    }

    static void usage() {
        System.err.println("usage: FontDownload [--password TEXT] [--disk] [--cid CMAP] "
                + "[--encoding N] [--psname NAME] [--cmap-path DIRS] [--tables DIRS] "
                + "[--sample FONT] PRINTER FILE...");
        System.exit(2);
    }
}
