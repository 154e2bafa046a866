// One item of a download: the file and what to do with it.
public class DownloadProperties {
    public static final int MEMORY = 1, DISK = 2, DISK_OR_MEMORY = 3;

    public String fontpathstr;
    public int encodingID = 1;
    public int destination = MEMORY;
    public int includeCMap = 0;
    public int filetype;
    public String cmapfile = "";
    public int conversion = 0;
    public String psname = "";

    public DownloadProperties(String path, int filetype) {
        this.fontpathstr = path;
        this.filetype = filetype;
    }
}
