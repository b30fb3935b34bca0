<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="zongtan" tilewidth="256" tileheight="256" spacing="0" margin="0" tilecount="3" columns="3">
 <image source="../tiles/zongtan.png" width="768" height="256"/>
</tileset>
